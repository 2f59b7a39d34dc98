# Runs after CPack has made the .deb: CPack counts a symbolic link as the
# file it points to, so bin/zqtool doubled the Installed-Size. The size is
# counted again as dpkg does (each file in whole KiB, a link as one) and the
# package rebuilt with it.
foreach(deb ${CPACK_PACKAGE_FILES})
  set(root ${deb}.root)
  file(REMOVE_RECURSE ${root})
  execute_process(COMMAND dpkg-deb -R ${deb} ${root} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
  set(kib 0)
  foreach(f ${files})
    if(f MATCHES "^DEBIAN/")
      continue()
    endif()
    if(IS_SYMLINK ${root}/${f})
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE ${root}/${f} bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()
  file(READ ${root}/DEBIAN/control control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE ${root}/DEBIAN/control "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -b ${root} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${root})
endforeach()
