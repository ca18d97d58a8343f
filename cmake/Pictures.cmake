# Pictures: the raster surface (display pictures drawn with Cairo, for the
# simulator's `png` command and the tests that look at pixels), the framed
# display, runs of frames as PNG files and a WebP animation, and the flight
# plot.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(PICTURES_DEPS IMPORTED_TARGET cairo libpng libwebpmux libwebp)
endif()
find_package(Threads REQUIRED)
if(PICTURES_DEPS_FOUND)
  file(GLOB TARVIK_PICTURES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pictures/*.cpp)
  add_library(tarvik_pictures STATIC ${TARVIK_PICTURES_SOURCES})
  target_include_directories(tarvik_pictures PUBLIC ${CMAKE_SOURCE_DIR})
  # Host names are exported by the program, as in the rest of the simulator.
  target_link_libraries(tarvik_pictures PUBLIC tarvik_drawing PkgConfig::PICTURES_DEPS Threads::Threads)
  target_link_libraries(tarvik-sim PRIVATE tarvik_pictures)
  target_compile_definitions(tarvik-sim PRIVATE TARVIK_HAVE_PICTURES)
  set(TARVIK_TEST_LIBS_pictures tarvik_pictures)
else()
  message(STATUS "cairo, libpng or libwebp's animation encoder not found: tarvik-sim is built without its pictures")
endif()
