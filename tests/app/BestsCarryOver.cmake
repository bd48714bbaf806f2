# Two runs with one data directory: the second run's --stats must show the bests the
# first run reached (they come from the save file, not from the second run's play).
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${GAME} --headless --autoplay --frames 3000 --stats --data-dir ${DATA} --log-level error
  RESULT_VARIABLE rc1 OUTPUT_VARIABLE out1 ERROR_VARIABLE err1)
execute_process(COMMAND ${GAME} --headless --frames 10 --stats --data-dir ${DATA} --log-level error
  RESULT_VARIABLE rc2 OUTPUT_VARIABLE out2 ERROR_VARIABLE err2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "exit codes ${rc1} and ${rc2}\n${err1}\n${err2}")
endif()
foreach(field best_score best_combo_ever best_distance)
  string(REGEX MATCH "\"${field}\":([0-9.]+)" m1 "${out1}")
  set(v1 ${CMAKE_MATCH_1})
  string(REGEX MATCH "\"${field}\":([0-9.]+)" m2 "${out2}")
  set(v2 ${CMAKE_MATCH_1})
  if(v1 STREQUAL "" OR v1 EQUAL 0 OR NOT v1 STREQUAL v2)
    message(FATAL_ERROR "${field}: first run ${v1}, second run ${v2}\n${out1}\n${out2}")
  endif()
endforeach()
