# SPDX-License-Identifier: MIT
# Fails when the converter loads Qt or ICU, directly or through another library: each would
# cost every call its start-up time. Run with -DBINARY=path.
execute_process(COMMAND ldd ${BINARY} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd ${BINARY} failed (${status})")
endif()
# The list must be real: the C library and libpng are always in it.
if(NOT libraries MATCHES "libc\\.so" OR NOT libraries MATCHES "libpng")
    message(FATAL_ERROR "ldd gave no usable list for ${BINARY}:\n${libraries}")
endif()
if(libraries MATCHES "libQt|libicu")
    message(FATAL_ERROR "${BINARY} links Qt or ICU:\n${libraries}")
endif()
message(STATUS "${BINARY} loads:\n${libraries}")
