# Creates the Wine prefix the Windows tests run in, once: later runs find it
# ready and leave it as it is.
#   cmake -DWINEBOOT=wineboot -DWINESERVER=wineserver -P wine_prefix.cmake
# with WINEPREFIX, WINEARCH and the other Wine variables in the environment.
cmake_minimum_required(VERSION 3.25)
set(_prefix "$ENV{WINEPREFIX}")
if(_prefix STREQUAL "")
  message(FATAL_ERROR "WINEPREFIX is not set")
endif()
if(EXISTS "${_prefix}/system.reg" AND EXISTS "${_prefix}/drive_c/windows/system32")
  message(STATUS "Wine prefix ${_prefix} is ready")
  return()
endif()
# A half-made prefix from an interrupted run would make wineboot refuse the
# architecture; start it afresh.
file(REMOVE_RECURSE "${_prefix}")
execute_process(COMMAND ${WINEBOOT} -i RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                INPUT_FILE /dev/null)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "wineboot -i failed (${_rc}):\n${_out}${_err}")
endif()
# Wait until the server has written the prefix out and stopped, so that the
# tests start from a finished prefix.
execute_process(COMMAND ${WINESERVER} -w RESULT_VARIABLE _rc)
if(NOT EXISTS "${_prefix}/system.reg")
  message(FATAL_ERROR "wineboot -i left no prefix in ${_prefix}:\n${_out}${_err}")
endif()
message(STATUS "Wine prefix ${_prefix} created")
