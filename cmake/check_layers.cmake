# SPDX-License-Identifier: MIT
# Fails when a source in FOLDER includes a header of a folder that is neither its own nor one
# of ALLOWED: the layers' direction, kept by the build rather than by review.
#   cmake -DSOURCE_DIR=... -DFOLDER=level/formats -DALLOWED=level/grid,level/text -DSTAMP=...
#         -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
file(GLOB sources "${SOURCE_DIR}/${FOLDER}/*.h" "${SOURCE_DIR}/${FOLDER}/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"(level|editor|convert)/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
        get_filename_component(folder "${header}" DIRECTORY)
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
