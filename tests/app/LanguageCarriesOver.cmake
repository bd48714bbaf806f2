# Two runs with one data directory: a language picked with --language is the player's
# choice, so the next run (on a device in another language) starts in it.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${GAME} --headless --frames 300 --language th-TH --data-dir ${DATA}
  RESULT_VARIABLE rc1 OUTPUT_VARIABLE out1 ERROR_VARIABLE err1)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LANG=ko_KR.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=
  ${GAME} --headless --frames 300 --data-dir ${DATA}
  RESULT_VARIABLE rc2 OUTPUT_VARIABLE out2 ERROR_VARIABLE err2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "exit codes ${rc1} and ${rc2}\n${err1}\n${err2}")
endif()
foreach(err "${err1}" "${err2}")
  if(NOT err MATCHES "<color=yellow>LoadLocale\\[ th-TH \\]</color>")
    message(FATAL_ERROR "the run did not start in Thai:\n${err}")
  endif()
endforeach()
