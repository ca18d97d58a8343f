# The Windows cross build, run under Wine: every acceptance script must give
# the same bytes as on Linux, the DLL's string table must read back exactly,
# and the images must be what a Windows loader expects. Only when
# TARVIK_WINDOWS_BUILD_DIR holds a built program and Wine is installed.
set(_win_dir "${TARVIK_WINDOWS_BUILD_DIR}")
set(_win_sim "${_win_dir}/bin/orbiter.exe")
set(_win_dll "${_win_dir}/plugin/TarvikMFD.dll")
if(_win_dir STREQUAL "" OR NOT EXISTS "${_win_sim}")
  message(STATUS "Wine tests: no Windows build in '${_win_dir}'")
  return()
endif()

find_program(TARVIK_WINE NAMES wine)
find_program(TARVIK_WINEBOOT NAMES wineboot)
find_program(TARVIK_WINESERVER NAMES wineserver)
find_program(TARVIK_WINEPATH NAMES winepath)
find_program(TARVIK_FILE_TOOL NAMES file)
find_program(TARVIK_READOBJ NAMES llvm-readobj llvm-readobj-14)

# The Windows images must be built from the same sources as this build's;
# bringing them up to date first keeps a stale DLL from being compared.
add_test(NAME windows.build
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBUILD=${_win_dir}
          -P ${CMAKE_SOURCE_DIR}/windows/windows_build.cmake)
set_tests_properties(windows.build PROPERTIES FIXTURES_SETUP windows_build TIMEOUT 900 RUN_SERIAL TRUE)

if(TARVIK_FILE_TOOL AND TARVIK_READOBJ)
  set(_image_check ${CMAKE_COMMAND} -DFILE_TOOL=${TARVIK_FILE_TOOL} -DREADOBJ=${TARVIK_READOBJ}
      -DHOST_NAMES=${CMAKE_SOURCE_DIR}/windows/orbiter-x86.def)
  add_test(NAME windows.images
    COMMAND ${_image_check} -DDLL=${_win_dll} -DEXE=${_win_sim} -P ${CMAKE_SOURCE_DIR}/windows/pe_check.cmake)
  # The same checks refuse the DLL built without type information.
  add_test(NAME windows.images-no-rtti
    COMMAND ${_image_check} -DDLL=${_win_dir}/no-rtti/NoTypeInformation.dll -DEXPECT=no-rtti
            -P ${CMAKE_SOURCE_DIR}/windows/pe_check.cmake)
  set_tests_properties(windows.images windows.images-no-rtti PROPERTIES FIXTURES_REQUIRED windows_build)
endif()

if(NOT TARVIK_WINE OR NOT TARVIK_WINEBOOT OR NOT TARVIK_WINESERVER OR NOT TARVIK_WINEPATH)
  message(STATUS "Wine tests: wine not found")
  return()
endif()

# A 32-bit prefix of our own inside the build folder; no display, no Wine
# chatter on the outputs, and no offer to install Mono or Gecko.
set(_wine_environment
  WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
  WINEARCH=win32
  WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml=")
set(_wine_unset DISPLAY=unset: WAYLAND_DISPLAY=unset:)

add_test(NAME wine.prefix
  COMMAND ${CMAKE_COMMAND} -DWINEBOOT=${TARVIK_WINEBOOT} -DWINESERVER=${TARVIK_WINESERVER}
          -P ${CMAKE_SOURCE_DIR}/windows/wine_prefix.cmake)
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300
  ENVIRONMENT "${_wine_environment}" ENVIRONMENT_MODIFICATION "${_wine_unset}")

set(_wine_tests "")

add_test(NAME wine.strings
  COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DPROGRAM=${_win_dir}/bin/read-strings.exe
          -DARGS=${_win_dll} -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/windows/read_strings.out
          -DACTUAL=${CMAKE_BINARY_DIR}/wine/read_strings.out
          -P ${CMAKE_SOURCE_DIR}/windows/wine_output.cmake)
list(APPEND _wine_tests wine.strings)

# A DLL without type information loads and runs, but the host's cast to MFD2
# fails: its draws go to Update(HDC) and show nothing.
add_test(NAME wine.no-rtti
  COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DPROGRAM=${_win_sim}
          "-DARGS=run;--module;Z:${_win_dir}/no-rtti/NoTypeInformation.dll;Z:${CMAKE_SOURCE_DIR}/tests/windows/no-rtti.tsim"
          -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/windows/no-rtti.out
          -DACTUAL=${CMAKE_BINARY_DIR}/wine/no-rtti.out
          -P ${CMAKE_SOURCE_DIR}/windows/wine_output.cmake)
list(APPEND _wine_tests wine.no-rtti)

# Bad input handled as on Linux: the fuzz seeds that a script can carry.
foreach(_kind target_entry memory_entry load_settings)
  add_test(NAME wine.seeds.${_kind}
    COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DWINEPATH=${TARVIK_WINEPATH} -DWINDOWS_SIM=${_win_sim}
            -DLINUX_SIM=$<TARGET_FILE:tarvik-sim> -DKIND=${_kind} -DSEEDS=${CMAKE_SOURCE_DIR}/fuzz/corpus/${_kind}
            -DWORK=${CMAKE_BINARY_DIR}/wine/seeds-${_kind} -P ${CMAKE_SOURCE_DIR}/windows/wine_seeds.cmake)
  list(APPEND _wine_tests wine.seeds.${_kind})
endforeach()

file(GLOB _scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*.tsim)
foreach(_script ${_scripts})
  get_filename_component(_name ${_script} NAME_WE)
  add_test(NAME wine.script.${_name}
    COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DWINEPATH=${TARVIK_WINEPATH} -DWINDOWS_SIM=${_win_sim}
            -DLINUX_SIM=$<TARGET_FILE:tarvik-sim> -DSCRIPT=${_script}
            -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/scripts/${_name}.out
            -DWORK=${CMAKE_BINARY_DIR}/wine/${_name} -DBUILD_DATE=${TARVIK_BUILD_DATE_DIGITS}
            -P ${CMAKE_SOURCE_DIR}/windows/wine_script.cmake)
  list(APPEND _wine_tests wine.script.${_name})
endforeach()

set_tests_properties(${_wine_tests} PROPERTIES FIXTURES_REQUIRED "wine_prefix;windows_build" TIMEOUT 120
  ENVIRONMENT "${_wine_environment}" ENVIRONMENT_MODIFICATION "${_wine_unset}")
