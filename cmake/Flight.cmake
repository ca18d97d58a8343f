# Flights: the autopilot and the landing demo, whose pictures (frames, WebP
# animation, plot) come from the pictures folder.
if(TARGET tarvik_pictures)
  file(GLOB TARVIK_FLIGHT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/flight/*.cpp)
  add_library(tarvik_flight STATIC ${TARVIK_FLIGHT_SOURCES})
  target_include_directories(tarvik_flight PUBLIC ${CMAKE_SOURCE_DIR})
  # The host functions come from tarvik_sim, which the program links whole
  # and the tests link after this library.
  target_link_libraries(tarvik_flight PUBLIC tarvik_pictures)
  target_link_libraries(tarvik-sim PRIVATE tarvik_flight)
  target_compile_definitions(tarvik-sim PRIVATE TARVIK_HAVE_FLIGHT
                             "TARVIK_DEFAULT_AUTOLAND=\"$<TARGET_FILE_NAME:TarvikAutoland>\"")
  # The demo flies with the autoland: the program loads its plug-in, the
  # tests link it.
  add_dependencies(tarvik-sim TarvikAutoland)
  set(TARVIK_TEST_LIBS_flight tarvik_flight tarvik_autoland tarvik_sim tarvik_module)
  # The tests play the animation back with libwebp's decoder.
  pkg_check_modules(FLIGHT_TEST_DEPS IMPORTED_TARGET libwebpdemux)
  if(FLIGHT_TEST_DEPS_FOUND)
    list(APPEND TARVIK_TEST_LIBS_flight PkgConfig::FLIGHT_TEST_DEPS)
  endif()
else()
  message(STATUS "The pictures not found: tarvik-sim is built without its demo")
endif()
