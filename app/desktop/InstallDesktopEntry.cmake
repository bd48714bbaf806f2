# Writes the desktop entry with the binary's installed path and installs it (run by
# `cmake --install`, where CMAKE_INSTALL_PREFIX is the --prefix given, and DESTDIR applies).
set(exec "${CMAKE_INSTALL_PREFIX}/${POGO_BINDIR}/pogovale")
# Characters that would need escaping both in the Exec key and in the entry's own string
# syntax: refuse them rather than write an entry that starts something else.
string(REGEX MATCH "[\"`$%\\\\\n\t]" bad "${exec}")
if(NOT bad STREQUAL "")
  message(FATAL_ERROR "pogovale: the desktop entry can't start '${exec}' (it holds '${bad}'); "
                      "install under a prefix without quotes, '$', '%', '`' or backslashes")
endif()
# Other reserved characters (a space in "My Games", for one) only need the path quoted.
set(POGO_DESKTOP_TRYEXEC "${exec}")
if(exec MATCHES "[] '<>~|&;*?#()[]")
  set(POGO_DESKTOP_EXEC "\"${exec}\"")
else()
  set(POGO_DESKTOP_EXEC "${exec}")
endif()
configure_file("${POGO_DESKTOP_IN}" "${POGO_DESKTOP_OUT}" @ONLY)
file(INSTALL "${POGO_DESKTOP_OUT}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${POGO_APPDIR}")
