# POGO_FUZZ: build every library with clang's fuzzer coverage and the address and
# undefined-behaviour sanitizers, and the targets in tests/fuzz as libFuzzer binaries.
# Undefined behaviour stops the run, so the fuzzer counts it as a crash.
option(POGO_FUZZ "Build the fuzz targets with libFuzzer (needs clang)" OFF)
if(POGO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "POGO_FUZZ needs clang (cmake --preset fuzz uses clang-14)")
  endif()
  # -fno-sanitize=function: clang 14 can't assemble its checks together with the fuzzer's
  # coverage in some files (game/shell/SaveController.cpp: "Cannot represent a difference
  # across sections"); it only checks calls through mistyped function pointers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
