# Run by CPack after it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS), with their files
# in CPACK_PACKAGE_FILES. Two control fields that CPack cannot set are rewritten here, and each
# package is built again from the same files with dpkg-deb:
#   - Installed-Size as dpkg-gencontrol counts it: each file rounded up to a KiB, each directory
#     one KiB; CPack's own figure is larger;
#   - Multi-Arch: same for the -dev package, whose files all sit in architecture-specific places
#     or are the same on every architecture.
# dpkg-deb takes its timestamps from SOURCE_DATE_EPOCH, so the packages stay reproducible.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${deb}" NAME)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/control-rewrite/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${tree}/..")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

  file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  set(kib 0)
  foreach(path IN LISTS files)
    if(path MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    if(IS_DIRECTORY "${tree}/${path}" AND NOT IS_SYMLINK "${tree}/${path}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${tree}/${path}" bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()

  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  if(name MATCHES "^libevaluator-dev_" AND NOT control MATCHES "\nMulti-Arch:")
    string(REGEX REPLACE "\nPriority:" "\nMulti-Arch: same\nPriority:" control "${control}")
  endif()
  file(WRITE "${tree}/DEBIAN/control" "${control}")

  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
