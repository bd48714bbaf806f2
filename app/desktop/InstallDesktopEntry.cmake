# Writes the desktop entry with the binary's installed path and installs it (run by
# `cmake --install`, where CMAKE_INSTALL_PREFIX is the --prefix given, and DESTDIR applies).
set(exec "${CMAKE_INSTALL_PREFIX}/${POGO_BINDIR}/pogovale")
# The entry's Exec key would need quoting for these; refuse instead of writing a broken entry.
string(REGEX MATCH "[] \t\n\"'\\\\<>~|&;$*?#()`[]" bad "${exec}")
if(NOT bad STREQUAL "")
  message(FATAL_ERROR "pogovale: the desktop entry can't start '${exec}' (it holds '${bad}'); "
                      "install under a prefix made of letters, digits, '/', '.', '-' and '_'")
endif()
set(POGO_DESKTOP_EXEC "${exec}")
configure_file("${POGO_DESKTOP_IN}" "${POGO_DESKTOP_OUT}" @ONLY)
file(INSTALL "${POGO_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${POGO_APPDIR}")
