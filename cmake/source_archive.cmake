# SPDX-License-Identifier: MIT
# Run by cpack after it made the source archive: writes it again from the same folder with GNU
# tar, files in name order, owned by root (no names), every time SOURCE_DATE_EPOCH and no
# group or world write bit, gzip without a name or time, so that the same files always give
# the same bytes whoever packs them, on whatever disk.
cmake_path(GET CPACK_TEMPORARY_DIRECTORY PARENT_PATH staging)
cmake_path(GET CPACK_TEMPORARY_DIRECTORY FILENAME top)
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
    execute_process(
        COMMAND tar --create --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
                "--mtime=@$ENV{SOURCE_DATE_EPOCH}" --mode=go-w -C "${staging}" "${top}"
        COMMAND gzip -9n
        OUTPUT_FILE "${archive}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

