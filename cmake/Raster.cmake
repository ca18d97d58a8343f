# The raster surface: display pictures drawn with Cairo, for the simulator's
# `png` command and the tests that look at pixels.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(RASTER_DEPS IMPORTED_TARGET cairo libpng)
endif()
if(RASTER_DEPS_FOUND)
  file(GLOB TARVIK_RASTER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sim/raster/*.cpp)
  add_library(tarvik_raster STATIC ${TARVIK_RASTER_SOURCES})
  target_include_directories(tarvik_raster PUBLIC ${CMAKE_SOURCE_DIR})
  # Host names are exported by the program, as in the rest of the simulator.
  target_link_libraries(tarvik_raster PUBLIC PkgConfig::RASTER_DEPS)
  target_link_libraries(tarvik-sim PRIVATE tarvik_raster)
  target_compile_definitions(tarvik-sim PRIVATE TARVIK_HAVE_RASTER)
  set(TARVIK_TEST_LIBS_raster tarvik_raster)
else()
  message(STATUS "cairo or libpng not found: tarvik-sim is built without its raster surface")
endif()
