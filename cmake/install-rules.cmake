# What `cmake --install` puts in place, in two components, so that packagers can split them:
#   runtime:     the program (and the shared library, when built), its man page and documents;
#   development: the headers, the static archive or the shared library's link name, the CMake
#                package (evaluateConfig.cmake, its version file and exported targets) and the
#                pkg-config file.
# Included only at the top level, or when a parent project sets EVALUATE_INSTALL.
include(CMakePackageConfigHelpers)

set(package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/evaluate")
set(include_dir "${CMAKE_INSTALL_INCLUDEDIR}/evaluate")

install(TARGETS evaluate_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS evaluate_evaluator EXPORT evaluateTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${public_headers} DESTINATION ${include_dir} COMPONENT development)

install(EXPORT evaluateTargets NAMESPACE evaluate:: DESTINATION ${package_dir} COMPONENT development)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/evaluateConfigVersion.cmake"
                                 COMPATIBILITY SameMajorVersion)
configure_package_config_file(cmake/evaluateConfig.cmake.in "${PROJECT_BINARY_DIR}/evaluateConfig.cmake"
                              INSTALL_DESTINATION ${package_dir})
install(FILES "${PROJECT_BINARY_DIR}/evaluateConfig.cmake" "${PROJECT_BINARY_DIR}/evaluateConfigVersion.cmake"
        DESTINATION ${package_dir} COMPONENT development)

# The .pc file finds the tree from its own place in it, as the CMake package does, so the tree
# can be installed under any prefix, or moved.
file(RELATIVE_PATH pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
configure_file(cmake/evaluate.pc.in evaluate.pc @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/evaluate.pc" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

# The man page and the Debian documents are installed compressed, as Debian wants: gzip -n keeps
# the name and time out of the file, so that the package builds the same twice.
find_program(GZIP gzip REQUIRED)
function(add_gzipped source name)
  set(copy "${PROJECT_BINARY_DIR}/compressed/${name}")
  add_custom_command(OUTPUT "${copy}.gz"
                     COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
                     COMMAND ${GZIP} -9nf "${copy}"
                     DEPENDS "${source}" VERBATIM)
  set(gzipped_files ${gzipped_files} "${copy}.gz" PARENT_SCOPE)
endfunction()

set(gzipped_files "")
add_gzipped("${PROJECT_SOURCE_DIR}/doc/evaluate.1" evaluate.1)
install(FILES "${PROJECT_BINARY_DIR}/compressed/evaluate.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT runtime)

if(EVALUATE_DEBIAN)
  # Each Debian package carries its own copyright file and changelog in its own doc directory.
  include(cmake/debian-copyright.cmake)
  # A native package's changelog is changelog.gz. README.md is compressed too, as Debian wants of
  # documents of its size.
  add_gzipped("${PROJECT_SOURCE_DIR}/doc/changelog" changelog)
  add_gzipped("${PROJECT_SOURCE_DIR}/README.md" README.md)
  set(debian_docs "${PROJECT_BINARY_DIR}/copyright" "${PROJECT_BINARY_DIR}/compressed/changelog.gz")
  install(FILES ${debian_docs} "${PROJECT_BINARY_DIR}/compressed/README.md.gz"
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/evaluate COMPONENT runtime)
  install(FILES ${debian_docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libevaluator-dev
          COMPONENT development)
  include(cmake/packaging.cmake)
else()
  install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
endif()
add_custom_target(evaluate_compressed_docs ALL DEPENDS ${gzipped_files})
