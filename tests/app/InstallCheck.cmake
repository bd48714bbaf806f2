# Installs the build under a fresh prefix in WORK and checks it as a desktop game:
#   cmake -DBUILD_DIR=... -DWORK=... -DICON_SIZES="16;32;..." -P InstallCheck.cmake
# the files land in the usual places, the menu entry is valid and starts the installed
# binary, every icon is a PNG of its size, and the binary finds its assets from any
# working directory: installed, copied beside an assets folder, and (refused clearly)
# copied alone.
file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/my games")  # a space: the entry must quote the path

function(run)
  cmake_parse_arguments(R "" "EXPECTED;NAME" "COMMAND" ${ARGN})
  execute_process(COMMAND ${R_COMMAND} WORKING_DIRECTORY /
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL R_EXPECTED)
    message(FATAL_ERROR "${R_NAME}: exit code ${rc}, expected ${R_EXPECTED}\nstdout: ${out}\nstderr: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(NAME install EXPECTED 0 COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")

foreach(f bin/pogovale share/pogovale/engine.json share/pogovale/tuning.json
          share/pogovale/fonts/NotoSans-Regular.ttf share/pogovale/fonts/NotoSansCJK-Regular.ttc
          share/pogovale/fonts/Garuda.ttf share/applications/pogovale.desktop)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# Each icon is a PNG whose header says N x N (width and height follow the IHDR tag).
foreach(n ${ICON_SIZES})
  set(png "${prefix}/share/icons/hicolor/${n}x${n}/apps/pogovale.png")
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "no ${n}x${n} icon")
  endif()
  file(READ "${png}" head LIMIT 24 HEX)
  math(EXPR hex "${n}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 hex)
  string(LENGTH "${hex}" len)
  foreach(i RANGE ${len} 7)
    set(hex "0${hex}")
  endforeach()
  if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452${hex}${hex}")
    message(FATAL_ERROR "${png} is not a ${n}x${n} PNG (header ${head})")
  endif()
endforeach()

# The menu entry passes the validator without a remark and starts the installed binary.
set(desktop "${prefix}/share/applications/pogovale.desktop")
run(NAME desktop-file-validate EXPECTED 0 COMMAND desktop-file-validate "${desktop}")
if(NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
endif()
file(STRINGS "${desktop}" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${prefix}/bin/pogovale\"")
  message(FATAL_ERROR "the entry starts '${exec}', not the installed binary")
endif()

set(frames --headless --frames 30 --stats --data-dir "${WORK}/data")
run(NAME installed EXPECTED 0 COMMAND "${prefix}/bin/pogovale" ${frames})
if(NOT out MATCHES "\"frames\":30")
  message(FATAL_ERROR "installed: no stats line\n${out}\n${err}")
endif()

# A game folder: the binary and its assets side by side, anywhere.
file(COPY "${prefix}/bin/pogovale" DESTINATION "${WORK}/portable")
file(COPY "${prefix}/share/pogovale/" DESTINATION "${WORK}/portable/assets")
run(NAME portable EXPECTED 0 COMMAND "${WORK}/portable/pogovale" ${frames})

# The binary alone: a clean stop that names where it looked.
file(COPY "${prefix}/bin/pogovale" DESTINATION "${WORK}/alone")
run(NAME alone EXPECTED 1 COMMAND "${WORK}/alone/pogovale" ${frames})
if(NOT err MATCHES "assets were not found.*looked in: [^\n]*/alone/assets/")
  message(FATAL_ERROR "alone: the error doesn't say where it looked:\n${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
