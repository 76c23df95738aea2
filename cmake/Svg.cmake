# SVG icons are the source of the game's UI pictures; the PNGs the renderer loads are made from them at
# build time with rsvg-convert (Debian's librsvg2-bin).
#
# silk_svg_to_png(TARGET SRC_DIR OUT_DIR [WIDTH px] [HEIGHT px])
#   Every *.svg under SRC_DIR (relative to the source tree unless absolute) becomes OUT_DIR/<same path>.png,
#   rebuilt when its SVG changes. TARGET is a custom target built by default that makes them all; add it
#   as a dependency of whatever needs the pictures. WIDTH/HEIGHT scale every picture (default: the size
#   the SVG declares). Sets ${TARGET}_PNGS to the list of produced files.

find_program(SILK_RSVG_CONVERT rsvg-convert)

function(silk_svg_to_png target src_dir out_dir)
    cmake_parse_arguments(SVG "" "WIDTH;HEIGHT" "" ${ARGN})
    if(NOT SILK_RSVG_CONVERT)
        message(FATAL_ERROR "silk_svg_to_png: rsvg-convert not found; install the Debian package librsvg2-bin")
    endif()
    cmake_path(ABSOLUTE_PATH src_dir BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE src)
    cmake_path(ABSOLUTE_PATH out_dir BASE_DIRECTORY "${CMAKE_BINARY_DIR}" NORMALIZE OUTPUT_VARIABLE out)
    set(size_args "")
    if(SVG_WIDTH)
        list(APPEND size_args --width=${SVG_WIDTH})
    endif()
    if(SVG_HEIGHT)
        list(APPEND size_args --height=${SVG_HEIGHT})
    endif()
    if(SVG_WIDTH OR SVG_HEIGHT)
        list(APPEND size_args --keep-aspect-ratio)
    endif()

    file(GLOB_RECURSE svgs CONFIGURE_DEPENDS "${src}/*.svg")
    set(pngs "")
    foreach(svg ${svgs})
        file(RELATIVE_PATH rel "${src}" "${svg}")
        string(REGEX REPLACE "\\.svg$" ".png" rel_png "${rel}")
        set(png "${out}/${rel_png}")
        get_filename_component(png_dir "${png}" DIRECTORY)
        add_custom_command(
            OUTPUT "${png}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${png_dir}"
            COMMAND ${SILK_RSVG_CONVERT} ${size_args} --format=png --output "${png}" "${svg}"
            DEPENDS "${svg}"
            COMMENT "Rasterising ${rel}"
            VERBATIM)
        list(APPEND pngs "${png}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${pngs})
    set(${target}_PNGS ${pngs} PARENT_SCOPE)
endfunction()
