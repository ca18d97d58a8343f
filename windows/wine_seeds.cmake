# The fuzz seeds that a script can carry, run through the Linux simulator and,
# under Wine, the Windows one: bad input must be handled the same way on both,
# byte for byte. Each seed becomes a few script lines:
#   target_entry   the typed target (the seed's bytes after its first one)
#   memory_entry   the typed memory position (likewise), then the memory page
#                  and the settings file
#   load_settings  the seed as the whole settings file, then a start, the
#                  memory page and the settings file as the module wrote it
#   cmake -DWINE=wine -DWINEPATH=winepath -DWINDOWS_SIM=orbiter.exe -DLINUX_SIM=tarvik-sim
#         -DKIND=target_entry -DSEEDS=fuzz/corpus/target_entry -DWORK=folder
#         [-DWINDOWS_MODULE=TarvikMFD.dll] [-DRELEASE=2016|2024] -P wine_seeds.cmake
# WINDOWS_MODULE: the plug-in the Windows program loads (default: the one
# beside it); RELEASE: the host release both programs play (default 2016).
cmake_minimum_required(VERSION 3.25)

# A quoted script word holding bytes exactly (hex text in, \xHH escapes out).
function(quoted_word hex out)
  string(LENGTH "${hex}" _length)
  set(_word "\"")
  set(_at 0)
  while(_at LESS _length)
    string(SUBSTRING "${hex}" ${_at} 2 _byte)
    math(EXPR _value "0x${_byte}")
    if(_value GREATER_EQUAL 32 AND _value LESS_EQUAL 126 AND NOT _value EQUAL 34 AND NOT _value EQUAL 92)
      string(ASCII ${_value} _char)
      string(APPEND _word "${_char}")
    else()
      string(TOUPPER "${_byte}" _byte)
      string(APPEND _word "\\x${_byte}")
    endif()
    math(EXPR _at "${_at} + 2")
  endwhile()
  string(APPEND _word "\"")
  set(${out} "${_word}" PARENT_SCOPE)
endfunction()

file(GLOB _seeds LIST_DIRECTORIES false "${SEEDS}/*")
list(SORT _seeds)
set(_script "# ${KIND} seeds, one after another\n")
if(NOT KIND STREQUAL "load_settings")
  string(APPEND _script "start\nvessel A body=Moon lon=-33.4 lat=41.1 alt=120\nopen 256 256 A\n")
endif()
set(_index 0)
foreach(_seed ${_seeds})
  file(READ "${_seed}" _hex HEX)
  get_filename_component(_name "${_seed}" NAME)
  string(APPEND _script "# ${_name}\n")
  if(KIND STREQUAL "load_settings")
    quoted_word("${_hex}" _content)
    string(APPEND _script "config config-${_index}\nfile MFD\\TarvikMFD.cfg ${_content}\nstart\n"
                          "vessel A body=Moon\nopen 256 256 A\nkey M\ndraw\nclose\nstop\ncat MFD\\TarvikMFD.cfg\n")
  else()
    string(LENGTH "${_hex}" _length)
    set(_text "")
    if(_length GREATER 2)
      string(SUBSTRING "${_hex}" 2 -1 _text)
    endif()
    quoted_word("${_text}" _typed)
    if(KIND STREQUAL "target_entry")
      string(APPEND _script "key T\ninput ${_typed}\ndraw\naccess A get\n")
    else()
      string(APPEND _script "key 2\ninput ${_typed}\nkey M\ndraw\nkey B\ncat MFD\\TarvikMFD.cfg\n")
    endif()
  endif()
  math(EXPR _index "${_index} + 1")
endforeach()
if(NOT KIND STREQUAL "load_settings")
  string(APPEND _script "stop\n")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/linux" "${WORK}/wine")
set(_script_file "${WORK}/${KIND}.tsim")
file(WRITE "${_script_file}" "${_script}")
execute_process(COMMAND ${WINEPATH} -w ${_script_file} OUTPUT_VARIABLE _windows_script
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR _windows_script STREQUAL "")
  message(FATAL_ERROR "winepath -w ${_script_file} failed")
endif()
if(NOT DEFINED RELEASE)
  set(RELEASE 2016)
endif()
set(_windows_options --release ${RELEASE})
if(DEFINED WINDOWS_MODULE)
  execute_process(COMMAND ${WINEPATH} -w ${WINDOWS_MODULE} OUTPUT_VARIABLE _windows_module
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR _windows_module STREQUAL "")
    message(FATAL_ERROR "winepath -w ${WINDOWS_MODULE} failed")
  endif()
  list(APPEND _windows_options --module ${_windows_module})
endif()
execute_process(COMMAND ${LINUX_SIM} run --release ${RELEASE} ${_script_file} WORKING_DIRECTORY "${WORK}/linux" INPUT_FILE /dev/null
                OUTPUT_FILE "${WORK}/linux.out" ERROR_FILE "${WORK}/linux.err" RESULT_VARIABLE _linux_status)
execute_process(COMMAND ${WINE} ${WINDOWS_SIM} run ${_windows_options} ${_windows_script}
                WORKING_DIRECTORY "${WORK}/wine"
                INPUT_FILE /dev/null OUTPUT_FILE "${WORK}/wine.out" ERROR_FILE "${WORK}/wine.err"
                RESULT_VARIABLE _wine_status)
file(READ "${WORK}/linux.out" _linux HEX)
file(READ "${WORK}/wine.out" _wine HEX)
if(NOT _linux_status STREQUAL _wine_status OR NOT _linux STREQUAL _wine)
  execute_process(COMMAND diff "${WORK}/linux.out" "${WORK}/wine.out" OUTPUT_VARIABLE _difference)
  file(READ "${WORK}/wine.err" _err)
  message(FATAL_ERROR "${KIND} seeds (${_script_file}): exit ${_linux_status} on Linux, ${_wine_status} under Wine; "
                      "the outputs differ:\n${_difference}\n${_err}")
endif()
if(NOT _linux_status EQUAL 0)
  message(FATAL_ERROR "${KIND} seeds: the script failed on both systems (exit ${_linux_status}); see ${WORK}/linux.out")
endif()
message(STATUS "${KIND}: ${_index} seeds, the same output on both systems")
