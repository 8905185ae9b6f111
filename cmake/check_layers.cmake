# SPDX-License-Identifier: MIT
# Fails when a source in FOLDER includes a header of a folder that is neither its own nor one
# of ALLOWED: the layers' direction, kept by the build rather than by review. Every form the
# preprocessor takes counts: quotes or angle brackets, with or without a space after
# `include`, and a path relative to the source ("../formats/map_format.h") as well as one from
# the top of the tree. FILES names the sources when FOLDER holds others that are no part of it.
#   cmake -DSOURCE_DIR=... -DFOLDER=level/formats -DALLOWED=level/grid,level/text [-DFILES=...]
#         -DSTAMP=... -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
if(FILES)
    string(REPLACE "," ";" sources "${FILES}")
    list(TRANSFORM sources PREPEND "${SOURCE_DIR}/")
else()
    file(GLOB sources "${SOURCE_DIR}/${FOLDER}/*.h" "${SOURCE_DIR}/${FOLDER}/*.cpp")
endif()
set(include_line "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
set(faults "")
foreach(source IN LISTS sources)
    get_filename_component(here "${source}" DIRECTORY)
    file(STRINGS "${source}" lines REGEX "${include_line}")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "${include_line}" _ "${line}")
        set(quoted "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        # A quoted name is looked up beside the source first, as the preprocessor does.
        set(path "")
        if(quoted STREQUAL "\"" AND (header MATCHES "^\\.\\.?/" OR EXISTS "${here}/${header}"))
            get_filename_component(resolved "${header}" ABSOLUTE BASE_DIR "${here}")
            file(RELATIVE_PATH path "${SOURCE_DIR}" "${resolved}")
        elseif(header MATCHES "^(level|editor|convert)/")
            set(path "${header}")
        endif()
        if(NOT path MATCHES "^(level|editor|convert)/")
            continue()
        endif()
        get_filename_component(folder "${path}" DIRECTORY)
        if(NOT folder STREQUAL FOLDER AND NOT folder IN_LIST ALLOWED)
            file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
            string(APPEND faults "  ${name} includes ${header}\n")
        endif()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "${FOLDER} may include only ${ALLOWED}:\n${faults}"
                        "See docs/architecture.md for the layers.")
endif()
file(TOUCH "${STAMP}")
