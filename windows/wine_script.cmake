# Runs one acceptance script in the Linux simulator and, under Wine, in the
# Windows one, both playing the same host release, and wants both outputs
# and exit statuses identical, byte for byte, and equal to the expected
# output.
#   cmake -DWINE=wine -DWINEPATH=winepath -DWINDOWS_SIM=orbiter.exe -DLINUX_SIM=tarvik-sim
#         -DSCRIPT=NAME.tsim -DEXPECTED=NAME.out -DWORK=folder [-DBUILD_DATE=YYYYMMDD]
#         [-DRELEASE=2016|2024 -DHOST_VERSION=YYMMDD] [-DWINDOWS_MODULE=TarvikMFD.dll]
#         [-DSURFACE_SLOTS=2016|2024 -DEXPECT=mismatch] -P wine_script.cmake
# WINDOWS_MODULE: the plug-in the Windows program loads (default: the one
# beside it). SURFACE_SLOTS: the Windows host hands surfaces with that
# release's slots whatever it plays; with EXPECT=mismatch the run must then
# differ from the Linux one, which shows the comparison catches a plug-in
# drawing through the wrong release's slots.
cmake_minimum_required(VERSION 3.25)

# Each run in a fresh folder of its own, so files a script writes cannot
# leak from one system's run into the other's.
function(run_sim label)
  set(_dir "${WORK}/${label}")
  file(REMOVE_RECURSE "${_dir}")
  file(MAKE_DIRECTORY "${_dir}")
  execute_process(COMMAND ${ARGN}
                  WORKING_DIRECTORY "${_dir}"
                  INPUT_FILE /dev/null
                  OUTPUT_FILE "${WORK}/${label}.out"
                  ERROR_FILE "${WORK}/${label}.err"
                  RESULT_VARIABLE _rc)
  set(${label}_status "${_rc}" PARENT_SCOPE)
endfunction()

function(same_bytes a b out)
  file(READ "${a}" _a HEX)
  file(READ "${b}" _b HEX)
  if(_a STREQUAL _b)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(show_difference a b)
  find_program(_diff diff)
  if(_diff)
    execute_process(COMMAND ${_diff} -u --text "${a}" "${b}" OUTPUT_VARIABLE _text)
    message("${_text}")
  endif()
endfunction()

file(MAKE_DIRECTORY "${WORK}")
# The Windows program is given Windows paths, as a user there would give
# them (a leading / reads as an option switch on Windows).
function(windows_path path out)
  execute_process(COMMAND ${WINEPATH} -w ${path} OUTPUT_VARIABLE _path
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR _path STREQUAL "")
    message(FATAL_ERROR "winepath -w ${path} failed")
  endif()
  set(${out} "${_path}" PARENT_SCOPE)
endfunction()
if(NOT DEFINED RELEASE)
  set(RELEASE 2016)
endif()
windows_path(${SCRIPT} _windows_script)
set(_windows_options --release ${RELEASE})
if(DEFINED WINDOWS_MODULE)
  windows_path(${WINDOWS_MODULE} _windows_module)
  list(APPEND _windows_options --module ${_windows_module})
endif()
if(DEFINED SURFACE_SLOTS)
  list(APPEND _windows_options --surface-slots ${SURFACE_SLOTS})
endif()
run_sim(linux ${LINUX_SIM} run --release ${RELEASE} ${SCRIPT})
run_sim(wine ${WINE} ${WINDOWS_SIM} run ${_windows_options} ${_windows_script})

if(EXPECT STREQUAL "mismatch")
  same_bytes("${WORK}/linux.out" "${WORK}/wine.out" _same)
  if(_same AND wine_status STREQUAL linux_status)
    message(FATAL_ERROR "${SCRIPT}: surfaces with the slots of release ${SURFACE_SLOTS} drew the same as on Linux:"
                        " the comparison would not catch a plug-in drawing through the wrong slots")
  endif()
  message(STATUS "the run with release ${SURFACE_SLOTS}'s surface slots differs from Linux (status ${wine_status}),"
                 " as it must")
  return()
endif()

# The status the script declares on its first line ("# expect-exit N"), else 0.
set(_expected_exit 0)
file(STRINGS "${SCRIPT}" _first LIMIT_COUNT 1)
if(_first MATCHES "^# *expect-exit +([0-9]+)")
  set(_expected_exit "${CMAKE_MATCH_1}")
endif()

set(_failed FALSE)
if(NOT wine_status STREQUAL _expected_exit)
  file(READ "${WORK}/wine.err" _err)
  message("exit status under Wine ${wine_status}, expected ${_expected_exit}\n${_err}")
  set(_failed TRUE)
endif()
if(NOT wine_status STREQUAL linux_status)
  file(READ "${WORK}/wine.err" _err)
  message("exit status under Wine ${wine_status}, on Linux ${linux_status}\n${_err}")
  set(_failed TRUE)
endif()
same_bytes("${WORK}/linux.out" "${WORK}/wine.out" _same)
if(NOT _same)
  message("output under Wine (${WORK}/wine.out) differs from the Linux run's (${WORK}/linux.out):")
  show_difference("${WORK}/linux.out" "${WORK}/wine.out")
  set(_failed TRUE)
endif()
if(NOT EXISTS "${EXPECTED}")
  message("no expected output ${EXPECTED}")
  set(_failed TRUE)
else()
  # As in tests/run_script.cmake: @BUILD_DATE@ stands for the build's date.
  include("${CMAKE_CURRENT_LIST_DIR}/../tests/expected_output.cmake")
  expected_output("${EXPECTED}" "${BUILD_DATE}" "${HOST_VERSION}" "${WORK}/expected.out" EXPECTED)
  same_bytes("${EXPECTED}" "${WORK}/wine.out" _same)
endif()
if(EXISTS "${EXPECTED}" AND NOT _same)
  message("output under Wine (${WORK}/wine.out) differs from ${EXPECTED}:")
  show_difference("${EXPECTED}" "${WORK}/wine.out")
  set(_failed TRUE)
endif()
if(_failed)
  message(FATAL_ERROR "${SCRIPT}: the Windows build does not behave as the Linux build")
endif()
