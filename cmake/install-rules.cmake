# SPDX-License-Identifier: MIT
# What `cmake --install` puts in place, in two components, so that packagers can split them:
#   runtime:     the program and its man page, the shared library (when built), the documents;
#   development: the headers, the static archive, the shared library's link name, the CMake
#                package (evaluateConfig.cmake, its version file and exported targets), the
#                pkg-config file and the calls' manual page.
# Included only at the top level, or when a parent project sets EVALUATE_INSTALL.
include(CMakePackageConfigHelpers)

set(package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/evaluate")
set(include_dir "${CMAKE_INSTALL_INCLUDEDIR}/evaluate")
# The project's own documents directory: CMAKE_INSTALL_DOCDIR is named after the top-level
# project, which is a parent's when this one is embedded.
set(doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/evaluate")

install(TARGETS evaluate_evaluator_static evaluate_evaluator EXPORT evaluateTargets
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

# Installed under /usr, as a distribution installs it, the .pc file names the plain system
# directories, which pkg-config then leaves out of its flags (`-levaluator` alone). Anywhere else
# it finds the tree from its own place in it, as the CMake package does, so that the tree can be
# installed under any prefix, or moved.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(pc_prefix "/usr")
else()
  file(RELATIVE_PATH pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  set(pc_prefix "\${pcfiledir}/${pc_to_prefix}")
endif()
configure_file(cmake/evaluate.pc.in evaluate.pc @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/evaluate.pc" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

install(FILES LICENSE README.md DESTINATION ${doc_dir} COMPONENT runtime)

# The man pages carry the project's version, and are installed compressed, as Debian wants:
# gzip -n keeps the name and time out of the file, so that the package builds the same twice.
find_program(GZIP gzip REQUIRED)
# PAGE (doc/PAGE.in) filled in and compressed into the build's doc/, built by TARGET and
# installed into man SECTION of COMPONENT.
function(evaluate_man_page page section target component)
  set(filled "${PROJECT_BINARY_DIR}/doc/${page}")
  configure_file(doc/${page}.in "${filled}" @ONLY)
  add_custom_command(OUTPUT "${filled}.gz"
                     COMMAND ${GZIP} -9nkf "${filled}"
                     DEPENDS "${filled}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${filled}.gz")
  install(FILES "${filled}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

# The calls' page, evaluator_evaluate(3), for those who write against the headers. It describes
# the other calls too, and each of their names is a link to it, so that man finds it by any of them.
evaluate_man_page(evaluator_evaluate.3 3 evaluate_calls_page development)
foreach(call evaluate_text evaluator_evaluate_with evaluator_kind_name evaluator_version)
  file(CREATE_LINK evaluator_evaluate.3.gz "${PROJECT_BINARY_DIR}/doc/${call}.3.gz" SYMBOLIC)
  install(FILES "${PROJECT_BINARY_DIR}/doc/${call}.3.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
          COMPONENT development)
endforeach()

if(TARGET evaluate_program)
  install(TARGETS evaluate_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  evaluate_man_page(evaluate.1 1 evaluate_program_page runtime)
endif()
