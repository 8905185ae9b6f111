# SPDX-License-Identifier: MIT
# The include check of the folders' layers: a folder's own and its allowed folders pass, an
# include of a folder above fails and names the file.
#   cmake -DCHECK=cmake/check_layers.cmake -DWORK=<scratch folder> -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/level/grid/cells.cpp"
     "#include \"level/grid/cells.h\"\n#include \"level/text/words.h\"\n#include <vector>\n")
function(run_check result output)
    execute_process(
        COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${WORK}" -DFOLDER=level/grid
                -DALLOWED=level/text,level/other "-DSTAMP=${WORK}/stamp" -P "${CHECK}"
        RESULT_VARIABLE status ERROR_VARIABLE errors)
    set(${result} "${status}" PARENT_SCOPE)
    set(${output} "${errors}" PARENT_SCOPE)
endfunction()

run_check(status errors)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/stamp")
    message(FATAL_ERROR "allowed includes were refused: ${errors}")
endif()

file(WRITE "${WORK}/level/grid/upward.h" "  #  include \"editor/window/main_window.h\"\n")
file(REMOVE "${WORK}/stamp")
run_check(status errors)
if(status EQUAL 0 OR EXISTS "${WORK}/stamp")
    message(FATAL_ERROR "an include of editor/window from level/grid passed")
endif()
if(NOT errors MATCHES "level/grid/upward.h includes editor/window/main_window.h")
    message(FATAL_ERROR "the failure does not name the file and the include: ${errors}")
endif()
message(STATUS "PASS: the layers' include check")
