# TarvikAutoland: its logic as a static library (linked straight into its
# tests), and the loadable plug-in built from it with its exports and entry.
file(GLOB TARVIK_AUTOLAND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/autoland/*.cpp)
list(FILTER TARVIK_AUTOLAND_SOURCES EXCLUDE REGEX "/autoland/(entry|exports)\\.cpp$")

add_library(tarvik_autoland STATIC ${TARVIK_AUTOLAND_SOURCES})
target_include_directories(tarvik_autoland PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tarvik_autoland PRIVATE -fno-exceptions)
set_target_properties(tarvik_autoland PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(NOT WIN32)
  target_compile_options(tarvik_autoland PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endif()

add_library(TarvikAutoland MODULE ${CMAKE_SOURCE_DIR}/autoland/exports.cpp ${CMAKE_SOURCE_DIR}/autoland/entry.cpp
            ${CMAKE_SOURCE_DIR}/module/dll_entry.cpp)
target_link_libraries(TarvikAutoland PRIVATE tarvik_autoland ${CMAKE_DL_LIBS})
target_compile_definitions(TarvikAutoland PRIVATE ${TARVIK_MODULE_DEFINITIONS})
target_compile_options(TarvikAutoland PRIVATE -fno-exceptions)
set_target_properties(TarvikAutoland PROPERTIES PREFIX "" OUTPUT_NAME TarvikAutoland
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugin)
target_link_options(TarvikAutoland PRIVATE -Wl,-Bsymbolic)

# Its tests fly it in the stand-in, linked in and as the plug-ins.
set(TARVIK_TEST_LIBS_autoland tarvik_autoland tarvik_sim tarvik_module)
# The plug-ins resolve their host calls into the test program.
cmake_language(DEFER CALL add_dependencies test-autoland TarvikAutoland TarvikMFD)
cmake_language(DEFER CALL set_target_properties test-autoland PROPERTIES ENABLE_EXPORTS ON)
