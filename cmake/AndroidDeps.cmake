# The libraries of a phone build. The NDK has none of them, so each is built from its source tree:
# Debian's source packages of the same versions the desktop build uses (README.md, "Building for
# Android", fetches them with `apt-get source` into android/third_party, which git ignores). Each ends
# up under the target name that the desktop's packages give it, so the rest of the build is the same.
#
#   SILK_ANDROID_SOURCES  folder holding the unpacked source trees (default android/third_party)
#   SILK_GL_HEADER        the Khronos GL/glcorearb.h the renderer's function types come from (Debian's
#                         libgl-dev has it); copied into the build tree, never into the repository

set(SILK_ANDROID_SOURCES "${CMAKE_SOURCE_DIR}/android/third_party" CACHE PATH "Source trees of the phone build's libraries")
set(SILK_GL_HEADER "/usr/include/GL/glcorearb.h" CACHE FILEPATH "Khronos GL/glcorearb.h")

# The one source tree whose folder name starts with `prefix` (Debian unpacks NAME-VERSION).
function(silk_android_source var prefix)
    file(GLOB found LIST_DIRECTORIES true "${SILK_ANDROID_SOURCES}/${prefix}-[0-9]*")
    list(LENGTH found n)
    if(NOT n EQUAL 1)
        message(FATAL_ERROR "Android build: expected one ${prefix}-VERSION source tree in ${SILK_ANDROID_SOURCES}, "
                            "found ${n}; README.md, \"Building for Android\", says how to fetch it")
    endif()
    set(${var} "${found}" PARENT_SCOPE)
endfunction()

silk_android_source(sdl_src libsdl2)
silk_android_source(mixer_src libsdl2-mixer)
silk_android_source(bullet_src bullet)
silk_android_source(freetype_src freetype)
silk_android_source(json_src nlohmann-json3)
silk_android_source(httplib_src cpp-httplib)
silk_android_source(openssl_src openssl)
silk_android_source(stb_src libstb)

# Options below are cache entries of the libraries' own builds; set before each add_subdirectory.
macro(silk_off)
    foreach(option ${ARGN})
        set(${option} OFF CACHE BOOL "" FORCE)
    endforeach()
endmacro()

# SDL: a shared libSDL2.so, the one SDL's Java side loads before libmain.so.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
silk_off(SDL_STATIC SDL_TEST)
add_subdirectory("${sdl_src}" sdl2 EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 ALIAS SDL2)
endif()
# Our sources include <SDL2/SDL.h>, as Debian installs it; the source tree has include/SDL.h.
file(GLOB sdl_headers "${sdl_src}/include/*.h")
file(COPY ${sdl_headers} DESTINATION "${CMAKE_BINARY_DIR}/android-include/SDL2")
# (The copied SDL_config.h picks SDL_config_android.h, the configuration SDL's own Android build uses.)
target_include_directories(SDL2 INTERFACE "${CMAKE_BINARY_DIR}/android-include")

# SDL_mixer only mixes the PCM our synthesizer renders: no decoders.
set(SDL2MIXER_VENDORED OFF CACHE BOOL "" FORCE)
silk_off(SDL2MIXER_SAMPLES SDL2MIXER_INSTALL SDL2MIXER_FLAC SDL2MIXER_MOD SDL2MIXER_MIDI SDL2MIXER_MP3
         SDL2MIXER_OPUS SDL2MIXER_VORBIS SDL2MIXER_CMD SDL2MIXER_DEPS_SHARED)
set(SDL2MIXER_WAVE ON CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF)
add_subdirectory("${mixer_src}" sdl2_mixer EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
    add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer)
endif()
file(COPY "${mixer_src}/include/SDL_mixer.h" DESTINATION "${CMAKE_BINARY_DIR}/android-include/SDL2")

# Bullet: the three libraries the world uses, single precision as on the desktop.
silk_off(BUILD_BULLET2_DEMOS BUILD_CPU_DEMOS BUILD_OPENGL3_DEMOS BUILD_EXTRAS BUILD_UNIT_TESTS
         BUILD_BULLET3 BUILD_PYBULLET INSTALL_LIBS INSTALL_CMAKE_FILES USE_DOUBLE_PRECISION USE_GLUT
         BUILD_ENET BUILD_CLSOCKET)
add_subdirectory("${bullet_src}" bullet EXCLUDE_FROM_ALL)
add_library(silk_android_bullet INTERFACE)
target_include_directories(silk_android_bullet INTERFACE "${bullet_src}/src")
target_link_libraries(silk_android_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
add_library(PkgConfig::BULLET ALIAS silk_android_bullet)

# FreeType without the optional compressors and shapers.
set(FT_DISABLE_ZLIB ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BZIP2 ON CACHE BOOL "" FORCE)
set(FT_DISABLE_PNG ON CACHE BOOL "" FORCE)
set(FT_DISABLE_HARFBUZZ ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BROTLI ON CACHE BOOL "" FORCE)
add_subdirectory("${freetype_src}" freetype EXCLUDE_FROM_ALL)
if(NOT TARGET Freetype::Freetype)
    add_library(Freetype::Freetype ALIAS freetype)
endif()

set(JSON_BuildTests OFF CACHE BOOL "" FORCE)
set(JSON_Install OFF CACHE BOOL "" FORCE)
add_subdirectory("${json_src}" nlohmann_json EXCLUDE_FROM_ALL)

# OpenSSL for https (the remote configuration) has no CMake build: its own Configure for the ABI,
# with the NDK's clang on the PATH, as OpenSSL's NOTES-ANDROID.md describes.
include(ExternalProject)
set(openssl_targets_arm64-v8a android-arm64)
set(openssl_targets_armeabi-v7a android-arm)
set(openssl_targets_x86_64 android-x86_64)
set(openssl_targets_x86 android-x86)
set(openssl_target "${openssl_targets_${ANDROID_ABI}}")
if(NOT openssl_target)
    message(FATAL_ERROR "Android build: no OpenSSL target for the ABI ${ANDROID_ABI}")
endif()
set(openssl_prefix "${CMAKE_BINARY_DIR}/openssl")
# Both of the NDK's toolchain files (its own and CMake's Android support) set these two.
set(android_ndk "${CMAKE_ANDROID_NDK}")
if(NOT android_ndk)
    set(android_ndk "${ANDROID_NDK}")
endif()
set(android_api "${CMAKE_SYSTEM_VERSION}")
get_filename_component(ndk_bin "${CMAKE_C_COMPILER}" DIRECTORY)
ExternalProject_Add(silk_openssl
    SOURCE_DIR "${openssl_src}"
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env "ANDROID_NDK_ROOT=${android_ndk}" "PATH=${ndk_bin}:$ENV{PATH}"
        perl "${openssl_src}/Configure" ${openssl_target} -D__ANDROID_API__=${android_api}
        no-shared no-tests no-apps no-docs "--prefix=${openssl_prefix}" "--libdir=lib"
    BUILD_COMMAND ${CMAKE_COMMAND} -E env "ANDROID_NDK_ROOT=${android_ndk}" "PATH=${ndk_bin}:$ENV{PATH}" make build_libs
    INSTALL_COMMAND ${CMAKE_COMMAND} -E env "ANDROID_NDK_ROOT=${android_ndk}" "PATH=${ndk_bin}:$ENV{PATH}" make install_dev
    BUILD_BYPRODUCTS "${openssl_prefix}/lib/libssl.a" "${openssl_prefix}/lib/libcrypto.a")
file(MAKE_DIRECTORY "${openssl_prefix}/include")
foreach(part SSL Crypto)
    string(TOLOWER "${part}" file)
    add_library(OpenSSL::${part} STATIC IMPORTED GLOBAL)
    set_target_properties(OpenSSL::${part} PROPERTIES IMPORTED_LOCATION "${openssl_prefix}/lib/lib${file}.a"
                          INTERFACE_INCLUDE_DIRECTORIES "${openssl_prefix}/include")
    add_dependencies(OpenSSL::${part} silk_openssl)
endforeach()
set_property(TARGET OpenSSL::SSL APPEND PROPERTY INTERFACE_LINK_LIBRARIES OpenSSL::Crypto)

# cpp-httplib is one header in its source tree (Debian's package splits it into a library).
add_library(silk_android_httplib INTERFACE)
target_include_directories(silk_android_httplib INTERFACE "${httplib_src}")
target_compile_definitions(silk_android_httplib INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT)
target_link_libraries(silk_android_httplib INTERFACE OpenSSL::SSL OpenSSL::Crypto)
add_library(PkgConfig::HTTPLIB ALIAS silk_android_httplib)

# stb: headers only; our sources include <stb/stb_image.h>, as Debian installs them.
file(COPY "${stb_src}/stb_image.h" "${stb_src}/stb_image_write.h" DESTINATION "${CMAKE_BINARY_DIR}/android-include/stb")

# The renderer loads every GL function through SDL and takes only their types from glcorearb.h; the
# NDK has GLES headers and KHR/khrplatform.h but not that one.
if(NOT EXISTS "${SILK_GL_HEADER}")
    message(FATAL_ERROR "Android build: no ${SILK_GL_HEADER}; install Debian's libgl-dev or set SILK_GL_HEADER")
endif()
file(COPY "${SILK_GL_HEADER}" DESTINATION "${CMAKE_BINARY_DIR}/android-include/GL")
add_library(silk_android_gl INTERFACE)
target_include_directories(silk_android_gl INTERFACE "${CMAKE_BINARY_DIR}/android-include")
target_link_libraries(silk_android_gl INTERFACE GLESv3 EGL)
add_library(OpenGL::GL ALIAS silk_android_gl)

# Every module sees the copied headers (SDL2/, stb/, GL/).
target_include_directories(silk_options INTERFACE "${CMAKE_BINARY_DIR}/android-include")
