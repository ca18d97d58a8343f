cmake_minimum_required(VERSION 3.25)
# Renders the manual's pictures: every docs/scripts/*.tsim runs in tarvik-sim
# with OUT as its working folder, so each `png NAME.png` lands there.
#   cmake -DSIM=<tarvik-sim> -DOUT=<folder> -P docs/scripts/render.cmake
# Optional:
#   -DMODULE=<plug-in>   the plug-in to load (default: the one beside tarvik-sim)
#   -DMANUAL=<manual.md> then check that every picture the manual shows
#                        (images/NAME.png, or images/NAME.webp for an
#                        animation) was rendered into OUT, and that it is
#                        checked in under IMAGES (default: docs/images)
#   -DFRESH=ON           empty OUT first, so that only this run's pictures count
# Pictures listed in ELSEWHERE are made by other tools; they are only checked
# for in IMAGES. The scripts render PNG alone, so an animation is always one
# of them.
foreach(_var SIM OUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "render.cmake needs -D${_var}=...")
  endif()
endforeach()
# Relative paths are taken from the folder cmake runs in.
foreach(_var SIM OUT MODULE MANUAL IMAGES)
  if(DEFINED ${_var} AND NOT ${_var} STREQUAL "")
    get_filename_component(${_var} "${${_var}}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
endforeach()
get_filename_component(_scripts_dir "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
get_filename_component(_docs_dir "${_scripts_dir}" DIRECTORY)
if(NOT DEFINED IMAGES)
  set(IMAGES "${_docs_dir}/images")
endif()
if(NOT DEFINED ELSEWHERE)
  set(ELSEWHERE window-landing.png linux-port-cockpit.png autoland-landing.webp inline-2024-cockpit.png
      inline-2016-cockpit.png terrain-landing.png)
endif()
set(_module_args)
if(DEFINED MODULE AND NOT MODULE STREQUAL "")
  set(_module_args --module "${MODULE}")
endif()

if(FRESH)
  file(REMOVE_RECURSE "${OUT}")
endif()
file(MAKE_DIRECTORY "${OUT}")
file(GLOB _scripts "${_scripts_dir}/*.tsim")
list(SORT _scripts)
if(NOT _scripts)
  message(FATAL_ERROR "no scripts in ${_scripts_dir}")
endif()

set(_failed FALSE)
foreach(_script ${_scripts})
  execute_process(
    COMMAND "${SIM}" run ${_module_args} "${_script}"
    WORKING_DIRECTORY "${OUT}"
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _exit)
  get_filename_component(_name "${_script}" NAME)
  if(NOT _exit STREQUAL "0")
    message("${_name}: exit status ${_exit}\n${_output}${_errors}")
    set(_failed TRUE)
  else()
    string(REGEX MATCHALL "png [^\n]+" _made "${_output}")
    list(LENGTH _made _count)
    message(STATUS "${_name}: ${_count} pictures")
  endif()
endforeach()

if(DEFINED MANUAL)
  file(READ "${MANUAL}" _manual)
  string(REGEX MATCHALL "images/[A-Za-z0-9_.-]+\\.(png|webp)" _shown "${_manual}")
  list(REMOVE_DUPLICATES _shown)
  if(NOT _shown)
    message("${MANUAL} shows no pictures")
    set(_failed TRUE)
  endif()
  foreach(_reference ${_shown})
    get_filename_component(_picture "${_reference}" NAME)
    if(NOT EXISTS "${IMAGES}/${_picture}")
      message("${MANUAL} shows ${_reference}, which is not in ${IMAGES}")
      set(_failed TRUE)
    endif()
    list(FIND ELSEWHERE "${_picture}" _other)
    if(_other EQUAL -1)
      if(NOT EXISTS "${OUT}/${_picture}")
        message("${MANUAL} shows ${_reference}, which no script in ${_scripts_dir} renders")
        set(_failed TRUE)
      else()
        # A PNG begins with its eight-byte signature.
        file(READ "${OUT}/${_picture}" _head LIMIT 8 HEX)
        if(NOT _head STREQUAL "89504e470d0a1a0a")
          message("${OUT}/${_picture} is not a PNG file")
          set(_failed TRUE)
        endif()
      endif()
    endif()
  endforeach()
endif()

if(_failed)
  message(FATAL_ERROR "the manual's pictures are not complete")
endif()
