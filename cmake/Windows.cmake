# The Windows build's test program that reads the plug-in's string table
# back the way a launcher does. Included by both builds; only the cross
# build does anything here.
if(WIN32)
  add_executable(read-strings ${CMAKE_SOURCE_DIR}/tests/windows/read_strings.c)
  set_target_properties(read-strings PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()
