# The Windows cross builds, run under Wine: every acceptance script must give
# the same bytes as on Linux for each build of the plug-in the host loads
# (32-bit in a host of the 2016 release and of the 2024 release, 64-bit in
# the 2024 release's 64-bit host), the DLL's string table must read back
# exactly, and the images must be what a Windows loader expects. Only when
# TARVIK_WINDOWS_BUILD_DIR holds a built program and Wine is installed; the
# 64-bit runs also need TARVIK_WINDOWS64_BUILD_DIR, the 64-bit stand-in's.
set(_win_dir "${TARVIK_WINDOWS_BUILD_DIR}")
set(_win_sim "${_win_dir}/bin/orbiter.exe")
set(_win_dll "${_win_dir}/plugin/TarvikMFD.dll")
set(_win64_dll "${_win_dir}/plugin-x64/TarvikMFD.dll")
set(_win64_dir "${TARVIK_WINDOWS64_BUILD_DIR}")
set(_win64_sim "${_win64_dir}/bin/orbiter.exe")
if(_win_dir STREQUAL "" OR NOT EXISTS "${_win_sim}")
  message(STATUS "Wine tests: no Windows build in '${_win_dir}'")
  return()
endif()
set(_with_win64 FALSE)
if(NOT _win64_dir STREQUAL "" AND EXISTS "${_win64_sim}")
  set(_with_win64 TRUE)
else()
  message(STATUS "Wine tests: no 64-bit Windows build in '${_win64_dir}'")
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
if(_with_win64)
  add_test(NAME windows.build-x64
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBUILD=${_win64_dir}
            -P ${CMAKE_SOURCE_DIR}/windows/windows_build.cmake)
  set_tests_properties(windows.build-x64 PROPERTIES FIXTURES_SETUP windows_build TIMEOUT 900 RUN_SERIAL TRUE)
endif()

if(TARVIK_FILE_TOOL AND TARVIK_READOBJ)
  set(_image_check ${CMAKE_COMMAND} -DFILE_TOOL=${TARVIK_FILE_TOOL} -DREADOBJ=${TARVIK_READOBJ}
      -DHOST_NAMES=${CMAKE_SOURCE_DIR}/windows/orbiter-x86.def)
  # The stand-in exports the autoland's names too, since it runs it.
  add_test(NAME windows.images
    COMMAND ${_image_check} -DDLL=${_win_dll} -DEXE=${_win_sim}
            -DEXE_ALSO_NAMES=${CMAKE_SOURCE_DIR}/windows/autoland-x86.def -P ${CMAKE_SOURCE_DIR}/windows/pe_check.cmake)
  # The same checks refuse the DLL built without type information.
  add_test(NAME windows.images-no-rtti
    COMMAND ${_image_check} -DDLL=${_win_dir}/no-rtti/NoTypeInformation.dll -DEXPECT=no-rtti
            -P ${CMAKE_SOURCE_DIR}/windows/pe_check.cmake)
  set_tests_properties(windows.images windows.images-no-rtti PROPERTIES FIXTURES_REQUIRED windows_build)
  # The autoland's DLLs: its five exports, its class, the host's names it
  # imports (each one in the host's own export table).
  set(_autoland_check -DEXPORTS=ExitModule,GetModuleVersion,InitModule,ModuleDate,opcPreStep
      -DCLASS=MFDAutoland)
  add_test(NAME windows.images-autoland
    COMMAND ${CMAKE_COMMAND} -DFILE_TOOL=${TARVIK_FILE_TOOL} -DREADOBJ=${TARVIK_READOBJ}
            -DHOST_NAMES=${CMAKE_SOURCE_DIR}/windows/autoland-x86.def ${_autoland_check}
            -DDLL=${_win_dir}/plugin/TarvikAutoland.dll -P ${CMAKE_SOURCE_DIR}/windows/pe_check.cmake)
  add_test(NAME windows.images-autoland-x64
    COMMAND ${CMAKE_COMMAND} -DFILE_TOOL=${TARVIK_FILE_TOOL} -DREADOBJ=${TARVIK_READOBJ}
            -DHOST_NAMES=${CMAKE_SOURCE_DIR}/windows/autoland-x64.def -DWIDTH=64 ${_autoland_check}
            -DDLL=${_win_dir}/plugin-x64/TarvikAutoland.dll -P ${CMAKE_SOURCE_DIR}/windows/pe_check.cmake)
  set_tests_properties(windows.images-autoland windows.images-autoland-x64 PROPERTIES FIXTURES_REQUIRED windows_build)
  if(_with_win64)
    set(_image_check_x64 ${CMAKE_COMMAND} -DFILE_TOOL=${TARVIK_FILE_TOOL} -DREADOBJ=${TARVIK_READOBJ}
        -DHOST_NAMES=${CMAKE_SOURCE_DIR}/windows/orbiter-x64.def -DWIDTH=64)
    add_test(NAME windows.images-x64
      COMMAND ${_image_check_x64} -DDLL=${_win64_dll} -DEXE=${_win64_sim}
              -DEXE_ALSO_NAMES=${CMAKE_SOURCE_DIR}/windows/autoland-x64.def -P ${CMAKE_SOURCE_DIR}/windows/pe_check.cmake)
    # The 32-bit DLL is no 64-bit one, and its names are not the 64-bit
    # host's: the same checks must refuse it.
    add_test(NAME windows.images-x64-refuses-x86
      COMMAND ${_image_check_x64} -DDLL=${_win_dll} -P ${CMAKE_SOURCE_DIR}/windows/pe_check.cmake)
    set_tests_properties(windows.images-x64-refuses-x86 PROPERTIES
      PASS_REGULAR_EXPRESSION "the plug-in imports [^ ]+ from orbiter.exe, which the host does not export")
    set_tests_properties(windows.images-x64 windows.images-x64-refuses-x86 PROPERTIES FIXTURES_REQUIRED windows_build)
  endif()
endif()

if(NOT TARVIK_WINE OR NOT TARVIK_WINEBOOT OR NOT TARVIK_WINESERVER OR NOT TARVIK_WINEPATH)
  message(STATUS "Wine tests: wine not found")
  return()
endif()

# Prefixes of our own inside the build folder, 32-bit and 64-bit; no
# display, no Wine chatter on the outputs, and no offer to install Mono or
# Gecko.
set(_wine_common WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
set(_wine_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEARCH=win32 ${_wine_common})
set(_wine64_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wine64-prefix WINEARCH=win64 ${_wine_common})
set(_wine_unset DISPLAY=unset: WAYLAND_DISPLAY=unset:)

add_test(NAME wine.prefix
  COMMAND ${CMAKE_COMMAND} -DWINEBOOT=${TARVIK_WINEBOOT} -DWINESERVER=${TARVIK_WINESERVER}
          -P ${CMAKE_SOURCE_DIR}/windows/wine_prefix.cmake)
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300
  ENVIRONMENT "${_wine_environment}" ENVIRONMENT_MODIFICATION "${_wine_unset}")

set(_wine_tests "")
set(_wine64_tests "")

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

# Each build the host loads: a label, the release played, the stand-in, the
# plug-in, and the list its tests join.
set(_builds "2016-x86|2016|${_win_sim}|${_win_dll}|_wine_tests" "2024-x86|2024|${_win_sim}|${_win_dll}|_wine_tests")
if(_with_win64)
  list(APPEND _builds "2024-x64|2024|${_win64_sim}|${_win64_dll}|_wine64_tests")
endif()

file(GLOB _scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*.tsim)
foreach(_build ${_builds})
  string(REPLACE "|" ";" _build "${_build}")
  list(GET _build 0 _label)
  list(GET _build 1 _release)
  list(GET _build 2 _sim)
  list(GET _build 3 _dll)
  list(GET _build 4 _list)
  if(_release EQUAL 2024)
    set(_version 240901)
  else()
    set(_version 160828)
  endif()
  # Bad input handled as on Linux: the fuzz seeds that a script can carry.
  foreach(_kind target_entry memory_entry load_settings)
    add_test(NAME wine.${_label}.seeds.${_kind}
      COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DWINEPATH=${TARVIK_WINEPATH} -DWINDOWS_SIM=${_sim}
              -DWINDOWS_MODULE=${_dll} -DRELEASE=${_release} -DLINUX_SIM=$<TARGET_FILE:tarvik-sim> -DKIND=${_kind}
              -DSEEDS=${CMAKE_SOURCE_DIR}/fuzz/corpus/${_kind} -DWORK=${CMAKE_BINARY_DIR}/wine/${_label}/seeds-${_kind}
              -P ${CMAKE_SOURCE_DIR}/windows/wine_seeds.cmake)
    list(APPEND ${_list} wine.${_label}.seeds.${_kind})
  endforeach()
  foreach(_script ${_scripts})
    get_filename_component(_name ${_script} NAME_WE)
    add_test(NAME wine.${_label}.script.${_name}
      COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DWINEPATH=${TARVIK_WINEPATH} -DWINDOWS_SIM=${_sim}
              -DWINDOWS_MODULE=${_dll} -DRELEASE=${_release} -DHOST_VERSION=${_version}
              -DLINUX_SIM=$<TARGET_FILE:tarvik-sim> -DSCRIPT=${_script}
              -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/scripts/${_name}.out
              -DWORK=${CMAKE_BINARY_DIR}/wine/${_label}/${_name} -DBUILD_DATE=${TARVIK_BUILD_DATE_DIGITS}
              -P ${CMAKE_SOURCE_DIR}/windows/wine_script.cmake)
    list(APPEND ${_list} wine.${_label}.script.${_name})
  endforeach()
endforeach()

# The plug-in told it runs in a 2016 host but handed surfaces with the 2024
# release's slots: what it draws must differ from the Linux run, or the
# comparisons above could not tell the releases' slots apart.
add_test(NAME wine.2016-x86.surface-slots-of-2024
  COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DWINEPATH=${TARVIK_WINEPATH} -DWINDOWS_SIM=${_win_sim}
          -DWINDOWS_MODULE=${_win_dll} -DRELEASE=2016 -DSURFACE_SLOTS=2024 -DEXPECT=mismatch
          -DLINUX_SIM=$<TARGET_FILE:tarvik-sim> -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/scripts/pages-landing-target.tsim
          -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/scripts/pages-landing-target.out
          -DWORK=${CMAKE_BINARY_DIR}/wine/surface-slots-of-2024 -P ${CMAKE_SOURCE_DIR}/windows/wine_script.cmake)
list(APPEND _wine_tests wine.2016-x86.surface-slots-of-2024)

if(_with_win64)
  add_test(NAME wine.2024-x64.strings
    COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DPROGRAM=${_win64_dir}/bin/read-strings.exe
            -DARGS=${_win64_dll} -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/windows/read_strings.out
            -DACTUAL=${CMAKE_BINARY_DIR}/wine/2024-x64/read_strings.out
            -P ${CMAKE_SOURCE_DIR}/windows/wine_output.cmake)
  list(APPEND _wine64_tests wine.2024-x64.strings)
  add_test(NAME wine.2024-x64.no-rtti
    COMMAND ${CMAKE_COMMAND} -DWINE=${TARVIK_WINE} -DPROGRAM=${_win64_sim}
            "-DARGS=run;--module;Z:${_win_dir}/no-rtti-x64/NoTypeInformation.dll;Z:${CMAKE_SOURCE_DIR}/tests/windows/no-rtti.tsim"
            -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/windows/no-rtti.out
            -DACTUAL=${CMAKE_BINARY_DIR}/wine/2024-x64/no-rtti.out
            -P ${CMAKE_SOURCE_DIR}/windows/wine_output.cmake)
  list(APPEND _wine64_tests wine.2024-x64.no-rtti)
endif()

set_tests_properties(${_wine_tests} PROPERTIES FIXTURES_REQUIRED "wine_prefix;windows_build" TIMEOUT 120
  ENVIRONMENT "${_wine_environment}" ENVIRONMENT_MODIFICATION "${_wine_unset}")

if(_with_win64)
  add_test(NAME wine64.prefix
    COMMAND ${CMAKE_COMMAND} -DWINEBOOT=${TARVIK_WINEBOOT} -DWINESERVER=${TARVIK_WINESERVER}
            -P ${CMAKE_SOURCE_DIR}/windows/wine_prefix.cmake)
  set_tests_properties(wine64.prefix PROPERTIES FIXTURES_SETUP wine64_prefix TIMEOUT 300
    ENVIRONMENT "${_wine64_environment}" ENVIRONMENT_MODIFICATION "${_wine_unset}")
  set_tests_properties(${_wine64_tests} PROPERTIES FIXTURES_REQUIRED "wine64_prefix;windows_build" TIMEOUT 120
    ENVIRONMENT "${_wine64_environment}" ENVIRONMENT_MODIFICATION "${_wine_unset}")
endif()
