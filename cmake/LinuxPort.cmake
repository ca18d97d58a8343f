# Tarvik for the host's own Linux port: libTarvikMFD.so built against the
# port's SDK (its headers and its static library libOrbitersdk.a, whose
# load-time constructor calls InitModule) from the host's folder that
# ./run host-build makes, and the test that flies it in that host under Xvfb.
# Without that folder the test is skipped, with the reason.
set(TARVIK_LINUX_PORT_DIR "" CACHE PATH "The host's Linux port folder made by ./run host-build")
set(_port_sdk ${TARVIK_LINUX_PORT_DIR}/Orbitersdk)

if(TARVIK_LINUX_PORT_DIR AND EXISTS ${_port_sdk}/lib/libOrbitersdk.a AND NOT TARVIK_SANITIZE AND NOT TARVIK_COVERAGE)
  include(cmake/ModuleSources.cmake)
  tarvik_module_sources(_port_sources ${CMAKE_SOURCE_DIR})
  # The port's SDK library is the entry point; the Windows hosts' start-up
  # glue is not used.
  list(FILTER _port_sources EXCLUDE REGEX "/module/(dll_entry|entry)\\.cpp$")
  # A plug-in for the port: its SDK's headers, and its whole static library
  # (or the linker drops the library's constructor, which nothing refers
  # to).
  function(tarvik_port_plugin target folder name)
    add_library(${target} MODULE ${ARGN})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_include_directories(${target} SYSTEM PRIVATE ${_port_sdk}/include)
    target_compile_options(${target} PRIVATE -fno-exceptions)
    target_link_options(${target} PRIVATE -Wl,--whole-archive ${_port_sdk}/lib/libOrbitersdk.a
                        -Wl,--no-whole-archive -Wl,-Bsymbolic)
    set_target_properties(${target} PROPERTIES PREFIX lib OUTPUT_NAME ${name}
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder}
      LINK_DEPENDS ${_port_sdk}/lib/libOrbitersdk.a)
  endfunction()
  tarvik_port_plugin(TarvikMFD-linux-port plugin-linux-port TarvikMFD ${_port_sources})
  target_compile_definitions(TarvikMFD-linux-port PRIVATE TARVIK_LINUX_PORT ${TARVIK_MODULE_DEFINITIONS})
  # TarvikAutoland beside it, the same way: its sources against the port's
  # SDK, whose library is its entry point too.
  file(GLOB _port_autoland_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/autoland/*.cpp)
  list(FILTER _port_autoland_sources EXCLUDE REGEX "/autoland/entry\\.cpp$")
  tarvik_port_plugin(TarvikAutoland-linux-port plugin-linux-port TarvikAutoland ${_port_autoland_sources})
  target_compile_definitions(TarvikAutoland-linux-port PRIVATE TARVIK_LINUX_PORT ${TARVIK_MODULE_DEFINITIONS})

  # For the benchmarks (bench/linux-port/): the same plug-in with every
  # Update the host makes timed, and a plug-in that clocks the host's frames.
  if(TARVIK_BENCH)
    tarvik_port_plugin(TarvikMFD-linux-port-timed plugin-linux-port-timed TarvikMFD ${_port_sources}
      ${CMAKE_SOURCE_DIR}/bench/linux-port/update_timer.cpp)
    target_compile_definitions(TarvikMFD-linux-port-timed PRIVATE TARVIK_LINUX_PORT TARVIK_TIMED_UPDATE
      ${TARVIK_MODULE_DEFINITIONS})
    tarvik_port_plugin(TarvikFrameClock plugin-linux-port-timed TarvikFrameClock
      ${CMAKE_SOURCE_DIR}/bench/linux-port/frame_clock.cpp)
  endif()

  if(NOT TARVIK_WEB_PYTHON)
    find_program(TARVIK_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    find_program(TARVIK_WEB_PYTHON python3)
  endif()
  add_test(NAME linux-port.flight
    COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/linux-port/flight_test.py
            --host ${TARVIK_LINUX_PORT_DIR} --plugin $<TARGET_FILE:TarvikMFD-linux-port>
            --autoland $<TARGET_FILE:TarvikAutoland-linux-port>
            --work ${CMAKE_BINARY_DIR}/linux-port)
  # The host's own DeltaGlider and ShuttleA landed by the autoland, four hosts at a time (each
  # started alone, counted as four processors); skipped when the host was built without them.
  add_test(NAME linux-port.craft
    COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/linux-port/flight_test.py --craft
            --host ${TARVIK_LINUX_PORT_DIR} --plugin $<TARGET_FILE:TarvikMFD-linux-port>
            --autoland $<TARGET_FILE:TarvikAutoland-linux-port>
            --work ${CMAKE_BINARY_DIR}/linux-port)
  # Over the project's terrain (the Moon's archives tools/terrain-tiles.sh installs in the host):
  # the host's ground read back, and the autoland's flights there, several hosts at a time.
  add_test(NAME linux-port.terrain
    COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/linux-port/flight_test.py
            --terrain $<TARGET_FILE:tarvik-terrain>
            --host ${TARVIK_LINUX_PORT_DIR} --plugin $<TARGET_FILE:TarvikMFD-linux-port>
            --autoland $<TARGET_FILE:TarvikAutoland-linux-port>
            --work ${CMAKE_BINARY_DIR}/linux-port/terrain)
  # The host's flights one after the other: every host logs to the same file.
  set_tests_properties(linux-port.flight PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77 RESOURCE_LOCK linux-port-host)
  set_tests_properties(linux-port.craft PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 RESOURCE_LOCK linux-port-host
                       PROCESSORS 4)
  set_tests_properties(linux-port.terrain PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 RESOURCE_LOCK linux-port-host
                       PROCESSORS 4)
elseif(NOT TARVIK_SANITIZE AND NOT TARVIK_COVERAGE)
  foreach(_flight flight craft terrain)
    add_test(NAME linux-port.${_flight} COMMAND ${CMAKE_COMMAND} -E echo
      "skipped: the host's Linux port is not built (./run host-build needs its source archive, see docs/hosting.md)")
    set_tests_properties(linux-port.${_flight} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
  endforeach()
endif()
