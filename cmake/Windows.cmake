# The Windows pieces: the plug-in's string table, its link against the
# program's import library, and the test program that reads the strings back.
# Included by both builds; only the cross build does anything here.
if(WIN32)
  enable_language(RC)

  # The module's description for the host's launcher.
  target_sources(TarvikMFD PRIVATE ${CMAKE_SOURCE_DIR}/windows/TarvikMFD.rc)

  # The host functions live in the program that loads the plug-in: the DLL
  # imports them from tarvik-sim.exe, which the loader finds already in the
  # process.
  target_link_libraries(TarvikMFD PRIVATE tarvik-sim)
  # Only the names marked for export leave the image.
  target_link_options(TarvikMFD PRIVATE -Wl,--exclude-all-symbols)

  # Reads the plug-in's string resources back the way a launcher does.
  add_executable(read-strings ${CMAKE_SOURCE_DIR}/tests/windows/read_strings.c)
  set_target_properties(read-strings PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()
