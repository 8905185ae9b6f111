# SPDX-License-Identifier: MIT
# Run by cpack after it made a package, so that the same files always give the same bytes,
# whoever packs them with whatever umask, on whatever disk.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        # CPack gives the ar members the modes its umask left on them; dpkg-deb writes 100644.
        file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/member-mode" "100644  ")
        file(SIZE "${package}" size)
        set(header 8)
        while(header LESS size)
            math(EXPR mode_at "${header} + 40")
            math(EXPR size_at "${header} + 48")
            file(READ "${package}" member_size OFFSET ${size_at} LIMIT 10)
            execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
                INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/member-mode" COMMAND_ERROR_IS_FATAL ANY)
            string(STRIP "${member_size}" member_size)
            math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
        endwhile()
    elseif(package MATCHES "\\.tar\\.gz$")
        # The source archive: CPack writes the packer's user and the files in the order the disk
        # lists them. GNU tar writes the same folder again, in name order, owned by root (no
        # names), every time SOURCE_DATE_EPOCH and no group or world write bit; gzip adds no
        # name or time.
        cmake_path(GET CPACK_TEMPORARY_DIRECTORY PARENT_PATH staging)
        cmake_path(GET CPACK_TEMPORARY_DIRECTORY FILENAME top)
        execute_process(
            COMMAND tar --create --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
                    "--mtime=@$ENV{SOURCE_DATE_EPOCH}" --mode=go-w -C "${staging}" "${top}"
            COMMAND gzip -9n
            OUTPUT_FILE "${package}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
