# Runs COMMAND (a ;-list) and fails unless it exits 0 and prints exactly EXPECTED on stdout.
#   cmake -DCOMMAND=... -DEXPECTED=... -P expect_output.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status} (want 0); stdout: [${out}] stderr: [${err}]")
endif()
if(NOT out STREQUAL EXPECTED)
    message(FATAL_ERROR "stdout [${out}], want [${EXPECTED}]")
endif()
message(STATUS "exit 0, stdout [${out}]")
