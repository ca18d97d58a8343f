# Brings the Windows cross build up to date: configure again (the build date
# comes from the last commit, read at configure time), then build.
#   cmake -DSOURCE=<source folder> -DBUILD=<windows build folder> -P windows_build.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} RESULT_VARIABLE _rc OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "configuring ${BUILD} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "building ${BUILD} failed")
endif()
