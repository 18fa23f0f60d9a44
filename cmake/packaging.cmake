# Debian packages from CPack's DEB generator: `cpack --preset package` after the package preset's
# build makes evaluate (the program) and libevaluator-dev (headers, archive, CMake and pkg-config
# files) in build/package/.
set(CPACK_PACKAGE_NAME evaluate)
set(CPACK_PACKAGE_VENDOR "The evaluate developers")
set(CPACK_PACKAGE_CONTACT "The evaluate developers <evaluate@lists.evaluate.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# No Debian revision: the package is built from this tree itself, as a native package is, and its
# version is the changelog's (doc/changelog).
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # the dependencies, as dpkg-shlibdeps computes them
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME evaluate)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION math)
# The first line of each description is the package's synopsis. CPack would put the one summary
# of the project in front of both; it leaves the descriptions alone when the summary is its
# default, which this is.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
       "infix integer expression evaluator with two stacks\n"
       "This program prints the infix integer expression built into it,\n"
       "1 + 2 * ( 3 + 5 ) - 6 / ( 2 * 1 ), and its value. It works with two\n"
       "stacks of singly linked nodes, one of operands and one of pending\n"
       "operators; brackets never go on a stack, each operator carries the bracket\n"
       "level at which it was read.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libevaluator-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
       "two-stack evaluator of infix integer expressions (development files)\n"
       "The evaluator library behind the evaluate program: a linked-list stack\n"
       "module and a two-stack evaluator of space-separated infix integer\n"
       "expressions with +, -, *, / and brackets, on 32-bit integers, checked\n"
       "for overflow and division by zero.\n"
       ".\n"
       "This package holds the headers, the static library, the CMake package\n"
       "(find_package(evaluate)) and the pkg-config file.")

# Installed-Size and Multi-Arch, which CPack cannot set, are put right afterwards.
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb-control.cmake")

include(CPack)
