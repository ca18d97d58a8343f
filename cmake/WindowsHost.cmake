# The shipped DLLs (TarvikMFD.dll, and TarvikAutoland.dll beside it) in the
# host's own Windows core (./run host-windows-build):
# every name they import is one the built core exports, and the flights in
# each core under Wine and Xvfb. The 32-bit DLL (the 2016 and 2024-x86 zips')
# flies in the 2024 release's 32-bit core and in the first import's; the
# 64-bit DLL (the 2024-x64 zip's) in the 2024 release's 64-bit core; the
# 32-bit one in the development head's too. Without a core the tests are
# skipped, with the reason.
set(TARVIK_HOST_WINDOWS_DIR "" CACHE PATH "The host's Windows cores made by ./run host-windows-build")

if(NOT TARVIK_SANITIZE AND NOT TARVIK_COVERAGE)
  if(NOT TARVIK_WEB_PYTHON)
    find_program(TARVIK_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    find_program(TARVIK_WEB_PYTHON python3)
  endif()
  set(_dll32 ${TARVIK_WINDOWS_BUILD_DIR}/plugin/TarvikMFD.dll)
  set(_dll64 ${TARVIK_WINDOWS_BUILD_DIR}/plugin-x64/TarvikMFD.dll)
  # core folder, DLL, the test's label
  set(_flights "2024-i686|${_dll32}|2024-x86" "2024-x86_64|${_dll64}|2024-x64" "initial-i686|${_dll32}|initial-x86"
               "head-i686|${_dll32}|head-x86")
  set(_pairs "")
  foreach(_flight IN LISTS _flights)
    string(REPLACE "|" ";" _parts "${_flight}")
    list(GET _parts 0 _core)
    list(GET _parts 1 _dll)
    list(GET _parts 2 _label)
    string(REGEX REPLACE "-.*" "" _release "${_core}")
    set(_core_dir ${TARVIK_HOST_WINDOWS_DIR}/${_core})
    # TarvikAutoland.dll of the same width, beside it.
    get_filename_component(_autoland ${_dll} DIRECTORY)
    set(_autoland ${_autoland}/TarvikAutoland.dll)
    if(TARVIK_HOST_WINDOWS_DIR AND EXISTS ${_core_dir}/out/Orbiter.exe)
      list(APPEND _pairs ${_core_dir}/out/Orbiter.exe=${_dll} ${_core_dir}/out/Orbiter.exe=${_autoland})
      if(EXISTS ${CMAKE_SOURCE_DIR}/tests/windows-host/flight_test.py)
        add_test(NAME windows-host.flight-${_label}
          COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/windows-host/flight_test.py
                  --host ${_core_dir}/host --plugin ${_dll} --autoland ${_autoland} --release ${_release}
                  --work ${CMAKE_BINARY_DIR}/windows-host/${_label})
        set_tests_properties(windows-host.flight-${_label} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
      endif()
    else()
      add_test(NAME windows-host.flight-${_label} COMMAND ${CMAKE_COMMAND} -E echo
        "skipped: the host's Windows core ${_core} is not built (./run host-windows-build needs its source archives, see docs/hosting.md)")
      set_tests_properties(windows-host.flight-${_label} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
    endif()
  endforeach()
  # The host's own DeltaGlider and ShuttleA, built for the 2024 release's 32-bit core only,
  # landed by the 32-bit autoland from each of their starts, four cores at a time (a core under
  # Wine keeps about one processor busy).
  set(_craft_core ${TARVIK_HOST_WINDOWS_DIR}/2024-i686)
  if(TARVIK_HOST_WINDOWS_DIR AND EXISTS ${_craft_core}/out/Orbiter.exe)
    add_test(NAME windows-host.flight-craft
      COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/windows-host/flight_test.py --craft
              --host ${_craft_core}/host --plugin ${_dll32} --autoland ${TARVIK_WINDOWS_BUILD_DIR}/plugin/TarvikAutoland.dll
              --release 2024 --lanes 4 --work ${CMAKE_BINARY_DIR}/windows-host/craft)
    set_tests_properties(windows-host.flight-craft PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 PROCESSORS 4)
    # Over the project's terrain (the Moon's archives tools/terrain-tiles.sh installs in the core's
    # folder): the core's ground read back, and the 32-bit autoland's flights there.
    add_test(NAME windows-host.flight-terrain
      COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/windows-host/flight_test.py
              --terrain $<TARGET_FILE:tarvik-terrain>
              --host ${_craft_core}/host --plugin ${_dll32} --autoland ${TARVIK_WINDOWS_BUILD_DIR}/plugin/TarvikAutoland.dll
              --release 2024 --lanes 4 --work ${CMAKE_BINARY_DIR}/windows-host/terrain)
    set_tests_properties(windows-host.flight-terrain PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 PROCESSORS 4)
  else()
    foreach(_flight craft terrain)
      add_test(NAME windows-host.flight-${_flight} COMMAND ${CMAKE_COMMAND} -E echo
        "skipped: the host's Windows core 2024-i686 is not built (./run host-windows-build needs its source archives, see docs/hosting.md)")
      set_tests_properties(windows-host.flight-${_flight} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
    endforeach()
  endif()
  # The host's inline-graphics orbiter.exe (2024 release, first import; 32-bit as the host
  # builds it): the 32-bit DLL as in the cores, what it drew read from Wine's relay trace.
  foreach(_release 2024 initial)
    set(_inline_dir ${TARVIK_HOST_WINDOWS_DIR}/inline-${_release})
    if(TARVIK_HOST_WINDOWS_DIR AND EXISTS ${_inline_dir}/out/Orbiter.exe)
      list(APPEND _pairs ${_inline_dir}/out/Orbiter.exe=${_dll32}
                         ${_inline_dir}/out/Orbiter.exe=${TARVIK_WINDOWS_BUILD_DIR}/plugin/TarvikAutoland.dll)
      add_test(NAME windows-host.inline-${_release}
        COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/windows-host/flight_test.py --inline
                --host ${_inline_dir}/host --plugin ${_dll32}
                --autoland ${TARVIK_WINDOWS_BUILD_DIR}/plugin/TarvikAutoland.dll --release ${_release}
                --work ${CMAKE_BINARY_DIR}/windows-host/inline-${_release})
      # Alone: beside the rest of the suite, Mesa's software renderer draws its scene so slowly that
      # the host's steps grow long enough to fling a craft off (its autoland flies at the normal
      # rate, about 6 minutes).
      set_tests_properties(windows-host.inline-${_release} PROPERTIES TIMEOUT 1000 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
    else()
      add_test(NAME windows-host.inline-${_release} COMMAND ${CMAKE_COMMAND} -E echo
        "skipped: the host's inline-graphics orbiter.exe inline-${_release} is not built (./run host-windows-build needs its archives, see docs/hosting.md)")
      set_tests_properties(windows-host.inline-${_release} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
    endif()
  endforeach()
  # How the inline executable's relay trace is read, on small traces (no Wine).
  add_test(NAME windows-host.relay-record
    COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/windows-host/relay_record_test.py)
  add_test(NAME windows-host.imports
    COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/windows-host/imports_check.py ${_pairs})
  set_tests_properties(windows-host.imports PROPERTIES SKIP_RETURN_CODE 77)
endif()
