# The pilot's controls: thrust, hover, the autopilot, pause, the fixed-step
# clock and the status lines, for the window (and, in its own build, the web
# page). Needs the flights (the autopilot and the demo's start).
if(TARGET tarvik_flight)
  file(GLOB TARVIK_CONTROLS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/controls/*.cpp)
  add_library(tarvik_controls STATIC ${TARVIK_CONTROLS_SOURCES})
  target_include_directories(tarvik_controls PUBLIC ${CMAKE_SOURCE_DIR})
  # The host functions come from tarvik_sim, linked after this library.
  target_link_libraries(tarvik_controls PUBLIC tarvik_flight)
  set(TARVIK_TEST_LIBS_controls tarvik_controls tarvik_flight tarvik_sim tarvik_module)
else()
  message(STATUS "The flights not found: no pilot's controls")
endif()
