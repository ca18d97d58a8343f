cmake_minimum_required(VERSION 3.25)
# Runs one acceptance script and compares its output with the expected one.
#   cmake -DSIM=<tarvik-sim> -DSCRIPT=<x.tsim> -DEXPECTED=<x.out> -DACTUAL=<file> -P run_script.cmake
# Optional: -DSIM_ARGS=<list> given to `run` before the script (e.g. --module).
# The script's exit status must be 0, or what its first line declares with
# "# expect-exit N".
foreach(_var SIM SCRIPT EXPECTED ACTUAL)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "run_script.cmake needs -D${_var}=...")
  endif()
endforeach()

set(_expected_exit 0)
file(STRINGS "${SCRIPT}" _first LIMIT_COUNT 1)
if(_first MATCHES "^# *expect-exit +([0-9]+)")
  set(_expected_exit "${CMAKE_MATCH_1}")
endif()

get_filename_component(_actual_dir "${ACTUAL}" DIRECTORY)
file(MAKE_DIRECTORY "${_actual_dir}")
get_filename_component(_script_dir "${SCRIPT}" DIRECTORY)
# Scripts run in the output's folder: files they save stay in the build tree.
execute_process(
  COMMAND "${SIM}" run ${SIM_ARGS} "${SCRIPT}"
  WORKING_DIRECTORY "${_actual_dir}"
  OUTPUT_FILE "${ACTUAL}"
  ERROR_VARIABLE _stderr
  RESULT_VARIABLE _exit)

set(_failed FALSE)
if(NOT _exit STREQUAL "${_expected_exit}")
  message("${SCRIPT}: exit status ${_exit}, expected ${_expected_exit}")
  if(_stderr)
    message("${_stderr}")
  endif()
  set(_failed TRUE)
endif()

if(NOT EXISTS "${EXPECTED}")
  message("${EXPECTED} is missing; the output is in ${ACTUAL}")
  set(_failed TRUE)
else()
  # Optional -DBUILD_DATE=YYYYMMDD stands for @BUILD_DATE@ in the .out file,
  # -DHOST_VERSION=YYMMDD for @HOST_VERSION@ (default 160828).
  include("${CMAKE_CURRENT_LIST_DIR}/expected_output.cmake")
  expected_output("${EXPECTED}" "${BUILD_DATE}" "${HOST_VERSION}" "${ACTUAL}.expected" EXPECTED)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${EXPECTED}" "${ACTUAL}" RESULT_VARIABLE _differs)
  if(_differs)
    set(_failed TRUE)
    find_program(_diff diff)
    if(_diff)
      execute_process(COMMAND "${_diff}" -u "${EXPECTED}" "${ACTUAL}" OUTPUT_VARIABLE _shown)
      message("${SCRIPT}: output differs from ${EXPECTED}:\n${_shown}")
    else()
      message("${SCRIPT}: output differs from ${EXPECTED}; see ${ACTUAL}")
    endif()
  endif()
endif()

if(_failed)
  message(FATAL_ERROR "script failed: ${SCRIPT}")
endif()
