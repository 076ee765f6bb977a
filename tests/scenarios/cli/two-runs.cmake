# Two runs on one preferences file: what the first chose, the second reads.
#   GAME, DIR (this folder), STORE (a scratch file);
#   FIRST, SECOND (scenario names in this folder) and PASSED (the second run's expectations),
#   by default the language choice.
if(NOT FIRST)
  set(FIRST choose-polish)
  set(SECOND polish-was-kept)
  set(PASSED 7)
endif()
file(REMOVE "${STORE}")
foreach(step ${FIRST} ${SECOND})
  execute_process(COMMAND ${GAME} --headless --seed 1 --prefs ${STORE} --scenario ${DIR}/${step}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${step}: exit ${rc}\n${out}${err}")
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "${step} failed")
  endif()
endforeach()
if(NOT out MATCHES "${PASSED} passed, 0 failed")
  message(FATAL_ERROR "the second run did not check all ${PASSED} values")
endif()
file(REMOVE "${STORE}")
