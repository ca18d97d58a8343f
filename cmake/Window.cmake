# The interactive window: the display in its frame, clickable buttons, the
# input box and the pilot's controls, drawn with SDL2. Needs the pictures
# and the controls.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(WINDOW_DEPS IMPORTED_TARGET sdl2 cairo)
endif()
if(TARGET tarvik_pictures AND TARGET tarvik_controls AND WINDOW_DEPS_FOUND)
  file(GLOB TARVIK_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/window/*.cpp)
  add_library(tarvik_window STATIC ${TARVIK_WINDOW_SOURCES})
  target_include_directories(tarvik_window PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(tarvik_window PUBLIC tarvik_controls tarvik_pictures PkgConfig::WINDOW_DEPS)
  target_link_libraries(tarvik-sim PRIVATE tarvik_window)
  target_compile_definitions(tarvik-sim PRIVATE TARVIK_HAVE_WINDOW)
  set(TARVIK_TEST_LIBS_window tarvik_window tarvik_controls tarvik_flight tarvik_pictures tarvik_sim tarvik_module)

  # The window under a virtual X server, driven with xdotool: a click on TGT,
  # a typed target, Return, then the window's own screenshot read back.
  add_executable(window-xvfb-test ${CMAKE_SOURCE_DIR}/tests/window/xvfb/xvfb_test.cpp)
  target_include_directories(window-xvfb-test PRIVATE ${CMAKE_SOURCE_DIR})
  # The raster reads the module's texts through the simulator's text helpers.
  target_link_libraries(window-xvfb-test PRIVATE tarvik_pictures tarvik_sim PkgConfig::WINDOW_DEPS)
  add_test(NAME window.xvfb
    COMMAND window-xvfb-test $<TARGET_FILE:tarvik-sim> ${CMAKE_BINARY_DIR}/window-xvfb)
  set_tests_properties(window.xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
else()
  message(STATUS "SDL2, the pictures or the controls not found: tarvik-sim is built without its window")
endif()
