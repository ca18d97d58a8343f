# The host simulator: a library implementing the host interface, and the
# program tarvik-sim that loads the plug-in and drives it.
file(GLOB TARVIK_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sim/*.cpp)
add_library(tarvik_sim STATIC ${TARVIK_SIM_SOURCES})
target_include_directories(tarvik_sim PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(tarvik_sim PUBLIC TARVIK_BUILDING_HOST)
target_link_libraries(tarvik_sim PUBLIC ${CMAKE_DL_LIBS})
if(WIN32)
  target_compile_definitions(tarvik_sim PUBLIC __USE_MINGW_ANSI_STDIO=1)
endif()

find_package(CLI11 CONFIG REQUIRED)
file(GLOB TARVIK_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/tarvik-sim/*.cpp)
add_executable(tarvik-sim ${TARVIK_APP_SOURCES})
target_link_libraries(tarvik-sim PRIVATE CLI11::CLI11)
# Every host function must be in the program for the plug-in to bind to,
# whether or not the program itself calls it.
target_link_libraries(tarvik-sim PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvik_sim>")
set_target_properties(tarvik-sim PROPERTIES ENABLE_EXPORTS ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# On Windows the DLL links against the program's import library, so there
# the order is the other way round (cmake/Windows.cmake).
if(NOT WIN32)
  add_dependencies(tarvik-sim TarvikMFD)
endif()
target_compile_definitions(tarvik-sim PRIVATE
  "TARVIK_DEFAULT_MODULE=\"$<TARGET_FILE_NAME:TarvikMFD>\"")
