# The module: its logic as a static library (linked straight into unit
# tests), and the loadable plug-in built from it with the entry point.
include(cmake/ModuleSources.cmake)
tarvik_module_sources(TARVIK_MODULE_SOURCES ${CMAKE_SOURCE_DIR})
list(FILTER TARVIK_MODULE_SOURCES EXCLUDE REGEX "/module/dll_entry\\.cpp$")

add_library(tarvik_module STATIC ${TARVIK_MODULE_SOURCES})
target_include_directories(tarvik_module PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tarvik_module PUBLIC ${CMAKE_DL_LIBS})
target_compile_definitions(tarvik_module PUBLIC ${TARVIK_MODULE_DEFINITIONS})
# Plain and small: no exceptions. Run-time type information stays: the host
# casts each instance to MFD2 and draws nothing when the cast fails.
target_compile_options(tarvik_module PRIVATE -fno-exceptions)
set_target_properties(tarvik_module PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(WIN32)
  target_compile_definitions(tarvik_module PUBLIC __USE_MINGW_ANSI_STDIO=1)
else()
  # One copy per loaded image: nothing of the module binds to a same-named
  # symbol elsewhere in the process.
  target_compile_options(tarvik_module PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endif()
if(TARVIK_COVERAGE)
  target_compile_options(tarvik_module PRIVATE --coverage)
  target_link_options(tarvik_module PUBLIC --coverage)
endif()

add_library(TarvikMFD MODULE ${CMAKE_SOURCE_DIR}/module/dll_entry.cpp)
target_link_libraries(TarvikMFD PRIVATE tarvik_module)
target_compile_options(TarvikMFD PRIVATE -fno-exceptions)
set_target_properties(TarvikMFD PROPERTIES PREFIX "" OUTPUT_NAME TarvikMFD
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugin)
if(NOT WIN32)
  target_link_options(TarvikMFD PRIVATE -Wl,-Bsymbolic)
  target_link_libraries(TarvikMFD PRIVATE ${CMAKE_DL_LIBS})
endif()
