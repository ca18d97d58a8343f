# The host simulator: a library implementing the host interface, and the
# program tarvik-sim that loads the plug-in and drives it. On Windows the
# program is orbiter.exe, the host's own name, from which the plug-in imports
# the host's interface.
# The surface's operations as one list (drawing/), on which the simulator's
# surfaces and the pictures' are built.
file(GLOB TARVIK_DRAWING_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/drawing/*.cpp)
add_library(tarvik_drawing STATIC ${TARVIK_DRAWING_SOURCES})
target_include_directories(tarvik_drawing PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB TARVIK_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sim/*.cpp)
if(WIN32)
  # The plug-in there has the Microsoft ABI: sim/msabi/ calls its instances
  # by slot and gives it the host's objects in that ABI.
  list(FILTER TARVIK_SIM_SOURCES EXCLUDE REGEX "/sim/instance\\.cpp$")
  file(GLOB _msabi_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sim/msabi/*.cpp)
  list(APPEND TARVIK_SIM_SOURCES ${_msabi_sources})
endif()
add_library(tarvik_sim STATIC ${TARVIK_SIM_SOURCES})
target_include_directories(tarvik_sim PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tarvik_sim PUBLIC tarvik_drawing tarvik_terrain ${CMAKE_DL_LIBS})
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
set_target_properties(tarvik-sim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
if(WIN32)
  # Exactly the host's decorated names leave the program, each bound to the
  # function of this build that serves it.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_exports ${CMAKE_SOURCE_DIR}/sim/msabi/orbiter-x64.def)
  else()
    set(_exports ${CMAKE_SOURCE_DIR}/sim/msabi/orbiter-x86.def)
  endif()
  set_target_properties(tarvik-sim PROPERTIES OUTPUT_NAME orbiter LINK_DEPENDS ${_exports})
  target_link_options(tarvik-sim PRIVATE ${_exports})
  target_compile_definitions(tarvik-sim PRIVATE "TARVIK_DEFAULT_MODULE=\"TarvikMFD.dll\"")
else()
  set_target_properties(tarvik-sim PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(tarvik-sim TarvikMFD)
  target_compile_definitions(tarvik-sim PRIVATE "TARVIK_DEFAULT_MODULE=\"$<TARGET_FILE_NAME:TarvikMFD>\"")
endif()
