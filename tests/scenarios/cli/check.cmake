# Runs the game once and checks how it ended.
#   GAME      the executable
#   ARGS      its arguments, separated by '|'
#   RC        "0" or "nonzero"
#   STDOUT    a regular expression the output must match (optional)
#   STDERR    a regular expression the error output must match (optional)
#   ONE_LINE  ON when the error output must be exactly one line
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${GAME} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("exit ${rc}\n--- stdout\n${out}--- stderr\n${err}---")
if(RC STREQUAL "0" AND NOT rc STREQUAL "0")
  message(FATAL_ERROR "expected exit status 0")
endif()
if(RC STREQUAL "nonzero" AND (rc STREQUAL "0" OR NOT rc MATCHES "^[0-9]+$"))
  message(FATAL_ERROR "expected a non-zero exit status (and no crash), got '${rc}'")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
  message(FATAL_ERROR "output does not match '${STDOUT}'")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "error output does not match '${STDERR}'")
endif()
if(ONE_LINE)
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected exactly one line of error output, got ${count}")
  endif()
endif()
