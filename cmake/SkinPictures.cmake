# The skins' menu pictures: once silkstrike is built, the build runs its photo studio scene
# (assets/scenes/SkinPhotos.json) off-screen, which writes one PNG per catalogue skin, at the skin's
# skinSprite path, among the generated pictures the UI reads (generated/assets). It needs no display
# (SDL's off-screen driver with Mesa). Where GL does not start the step warns and the menus show the
# missing-picture pattern. Include after the apps.

if(TARGET silkstrike)
    set(skin_pictures_out "${CMAKE_BINARY_DIR}/generated/assets")
    set(skin_pictures_stamp "${CMAKE_BINARY_DIR}/generated/skin_pictures.stamp")
    file(GLOB skin_pictures_inputs CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/assets/scenes/SkinPhotos.json"
        "${CMAKE_SOURCE_DIR}/assets/templates/hero.json"
        "${CMAKE_SOURCE_DIR}/assets/templates/global_config.json"
        "${CMAKE_SOURCE_DIR}/assets/materials/*.json"
        "${CMAKE_SOURCE_DIR}/assets/rigs/hero*.json"
        "${CMAKE_SOURCE_DIR}/assets/bodies/*.json"
        "${CMAKE_SOURCE_DIR}/assets/controllers/hero_lobby.json"
        "${CMAKE_SOURCE_DIR}/assets/clips/*.json")
    # The studio draws no UI, but the UI starts with its default sprites, so let them be there first.
    set(skin_pictures_after silkstrike)
    if(TARGET silk_ui_sprites)
        list(APPEND skin_pictures_after silk_ui_sprites)
    endif()
    add_custom_command(
        OUTPUT "${skin_pictures_stamp}"
        COMMAND ${CMAKE_COMMAND} "-DGAME=$<TARGET_FILE:silkstrike>" "-DOUT=${skin_pictures_out}"
                "-DDATA=${CMAKE_BINARY_DIR}/generated/skin_pictures_data" "-DSTAMP=${skin_pictures_stamp}"
                -P "${CMAKE_SOURCE_DIR}/cmake/SkinPicturesRun.cmake"
        DEPENDS ${skin_pictures_after} ${skin_pictures_inputs} "${CMAKE_SOURCE_DIR}/cmake/SkinPicturesRun.cmake"
        COMMENT "Photographing the skins for the menus"
        VERBATIM)
    add_custom_target(silk_skin_pictures ALL DEPENDS "${skin_pictures_stamp}")
endif()
