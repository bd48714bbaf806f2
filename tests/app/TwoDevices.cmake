# Two data directories sharing one cloud directory are two devices of one player: device A
# plays and earns coins (and saves them to the cloud when it quits), then device B starts
# on a fresh data directory and must show A's coins, both as its own coins and in the
# cloud copy it merged at start-up.
file(REMOVE_RECURSE ${ROOT})
set(A ${ROOT}/A)
set(B ${ROOT}/B)
set(C ${ROOT}/C)
execute_process(COMMAND ${GAME} --data-dir ${A} --cloud-dir ${C} --headless --autoplay --frames 3000 --stats --log-level error
  RESULT_VARIABLE rcA OUTPUT_VARIABLE outA ERROR_VARIABLE errA)
execute_process(COMMAND ${GAME} --data-dir ${B} --cloud-dir ${C} --headless --frames 200 --stats --log-level error
  RESULT_VARIABLE rcB OUTPUT_VARIABLE outB ERROR_VARIABLE errB)
if(NOT rcA EQUAL 0 OR NOT rcB EQUAL 0)
  message(FATAL_ERROR "exit codes ${rcA} and ${rcB}\n${errA}\n${errB}")
endif()
message(STATUS "device A: ${outA}")
message(STATUS "device B: ${outB}")
function(field out name result)
  if(NOT out MATCHES "\"${name}\":(-?[0-9]+)")
    message(FATAL_ERROR "no \"${name}\" in the stats line: ${out}")
  endif()
  set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
field("${outA}" coins coinsA)
field("${outB}" coins coinsB)
field("${outB}" cloud_gold cloudB)
if(coinsA EQUAL 0)
  message(FATAL_ERROR "device A earned no coins, so nothing shows that they carried over\n${outA}")
endif()
if(NOT coinsB EQUAL coinsA OR NOT cloudB EQUAL coinsA)
  message(FATAL_ERROR "device B has ${coinsB} coins and a cloud copy of ${cloudB}; device A left ${coinsA}\n${outA}\n${outB}")
endif()
