# Runs the photo studio scene once (cmake -P, from SkinPictures.cmake): GAME, OUT, DATA, STAMP.
file(REMOVE_RECURSE "${DATA}")
# In the sanitizer build the off-screen GL driver leaves allocations of its own behind when it is
# unloaded at exit (frames of unknown modules), which would fail this run after every picture is
# written; our own code's leaks are the tests' to find.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen "SILK_GENERATED_ASSET_DIR=${OUT}" ASAN_OPTIONS=detect_leaks=0
            "${GAME}" --scene SkinPhotos --data-dir "${DATA}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 300)
string(REGEX MATCH "skin pictures: [0-9]+ of [0-9]+ written" written "${output}")
if(NOT result EQUAL 0 OR NOT written)
    message(WARNING "The skin pictures were not made (exit ${result}); menus show the missing-picture pattern.\n${errors}")
else()
    message(STATUS "${written}")
endif()
file(TOUCH "${STAMP}")
