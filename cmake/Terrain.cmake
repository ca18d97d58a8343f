# The ground's relief (terrain/): a leaf library for the stand-in's ground,
# the real hosts' elevation tiles and the flights' checks.
add_library(tarvik_terrain STATIC ${CMAKE_SOURCE_DIR}/terrain/terrain.cpp)
target_include_directories(tarvik_terrain PUBLIC ${CMAKE_SOURCE_DIR})
set_target_properties(tarvik_terrain PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Its tests read the archives back too (apps/tarvik-terrain, part of the Linux build).
set(TARVIK_TEST_LIBS_terrain tarvik_terrain tarvik_archive)
