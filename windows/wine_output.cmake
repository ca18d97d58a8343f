# Runs a Windows program under Wine and wants its standard output to equal a
# file byte for byte, and its exit status to be 0.
#   cmake -DWINE=wine -DPROGRAM=x.exe "-DARGS=a;b" -DEXPECTED=x.out -DACTUAL=x.actual -P wine_output.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(_dir "${ACTUAL}" DIRECTORY)
file(MAKE_DIRECTORY "${_dir}")
execute_process(COMMAND ${WINE} ${PROGRAM} ${ARGS}
                INPUT_FILE /dev/null OUTPUT_FILE "${ACTUAL}" ERROR_VARIABLE _err RESULT_VARIABLE _rc)
file(READ "${EXPECTED}" _expected HEX)
file(READ "${ACTUAL}" _actual HEX)
if(NOT _rc EQUAL 0 OR NOT _expected STREQUAL _actual)
  file(READ "${ACTUAL}" _text)
  file(READ "${EXPECTED}" _wanted)
  message(FATAL_ERROR "${PROGRAM} exited with ${_rc}${_err}\nits output (${ACTUAL}):\n${_text}\nexpected (${EXPECTED}):\n${_wanted}")
endif()
