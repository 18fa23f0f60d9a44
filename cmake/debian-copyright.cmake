# Debian's machine-readable copyright file, made from LICENSE so that the licence text is kept in
# one place. Debian calls the MIT licence in this wording "Expat".
file(STRINGS LICENSE license_lines)
list(POP_FRONT license_lines title blank holder) # "MIT License", "", "Copyright (c) ..."
string(REGEX REPLACE "^Copyright \\(c\\) " "" holder "${holder}")
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    string(APPEND license_text " .\n")
  else()
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" license_text "${license_text}")
file(WRITE "${PROJECT_BINARY_DIR}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: evaluate\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "${license_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
