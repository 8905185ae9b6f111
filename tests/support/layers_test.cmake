# SPDX-License-Identifier: MIT
# The include check of the folders' layers: a folder's own and its allowed folders pass, in
# every form the preprocessor takes; an include of any other folder fails and names the file,
# in every form too.
#   cmake -DCHECK=cmake/check_layers.cmake -DWORK=<scratch folder> -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/level/grid/cells.h" "")
file(WRITE "${WORK}/level/grid/cells.cpp"
     "#include \"level/grid/cells.h\"\n#include \"level/text/words.h\"\n#include <vector>\n"
     "#include \"cells.h\"\n#include \"../text/words.h\"\n#include<level/other/more.h>\n"
     "#include \"gtest/gtest.h\"\n#include <QWidget>\n")
function(run_check result output)
    execute_process(
        COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${WORK}" -DFOLDER=level/grid
                -DALLOWED=level/text,level/other "-DSTAMP=${WORK}/stamp" ${ARGN} -P "${CHECK}"
        RESULT_VARIABLE status ERROR_VARIABLE errors)
    set(${result} "${status}" PARENT_SCOPE)
    set(${output} "${errors}" PARENT_SCOPE)
endfunction()

run_check(status errors)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/stamp")
    message(FATAL_ERROR "allowed includes were refused: ${errors}")
endif()

# Each form of an include from a folder above or beside, alone in its file.
set(forms
    "  #  include \"editor/window/main_window.h\"|editor/window/main_window.h"
    "#include <editor/window/main_window.h>|editor/window/main_window.h"
    "#include\"editor/window/main_window.h\"|editor/window/main_window.h"
    "#include \"../../editor/window/main_window.h\"|../../editor/window/main_window.h"
    "#include \"../formats/map_format.h\"|../formats/map_format.h"
    "#include <level/formats/map_format.h>|level/formats/map_format.h"
    "#include \"convert/options.h\" // a comment|convert/options.h")
foreach(form IN LISTS forms)
    string(REPLACE "|" ";" parts "${form}")
    list(GET parts 0 line)
    list(GET parts 1 named)
    file(WRITE "${WORK}/level/grid/upward.h" "${line}\n")
    file(REMOVE "${WORK}/stamp")
    run_check(status errors)
    if(status EQUAL 0 OR EXISTS "${WORK}/stamp")
        message(FATAL_ERROR "passed: ${line}")
    endif()
    if(NOT errors MATCHES "level/grid/upward.h includes ${named}")
        message(FATAL_ERROR "the failure of ${line} does not name the file and the include: ${errors}")
    endif()
endforeach()
file(REMOVE "${WORK}/level/grid/upward.h")

# With FILES, only the sources named count.
file(WRITE "${WORK}/level/grid/main.cpp" "#include \"level/grid/cells.h\"\n")
file(WRITE "${WORK}/level/grid/other.cpp" "#include \"editor/window/main_window.h\"\n")
file(REMOVE "${WORK}/stamp")
run_check(status errors -DFILES=level/grid/main.cpp)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/stamp")
    message(FATAL_ERROR "a file outside FILES was checked: ${errors}")
endif()
message(STATUS "PASS: the layers' include check")
