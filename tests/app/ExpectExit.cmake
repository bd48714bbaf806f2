# Runs CMD (a ;-list) and fails unless it exits with EXPECTED and, when given, its
# standard output matches OUTPUT_REGEX and its standard error matches ERROR_REGEX.
execute_process(COMMAND ${CMD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL EXPECTED)
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECTED}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED OUTPUT_REGEX AND NOT out MATCHES "${OUTPUT_REGEX}")
  message(FATAL_ERROR "output does not match ${OUTPUT_REGEX}:\n${out}")
endif()
if(DEFINED ERROR_REGEX AND NOT err MATCHES "${ERROR_REGEX}")
  message(FATAL_ERROR "standard error does not match ${ERROR_REGEX}:\n${err}")
endif()
