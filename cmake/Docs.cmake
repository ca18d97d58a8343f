# The documents' own tests: the add-on example of docs/addon-api.md, built
# and run against the plug-in, and the manual's pictures, rendered by its
# scripts. The entry tables of the manual are checked by tests/docs/.

# The example plays the host, so like tarvik-sim it carries every host
# function for the plug-in to bind to.
add_executable(addon-example ${CMAKE_SOURCE_DIR}/docs/examples/addon_example.cpp)
target_link_libraries(addon-example PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tarvik_sim>")
set_target_properties(addon-example PROPERTIES ENABLE_EXPORTS ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_dependencies(addon-example TarvikMFD)
add_test(NAME docs.addon-example
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:addon-example> -DMODULE=$<TARGET_FILE:TarvikMFD>
          -DEXPECTED=${CMAKE_SOURCE_DIR}/docs/examples/addon_example.out
          -DACTUAL=${CMAKE_BINARY_DIR}/docs/addon_example.out
          -P ${CMAKE_SOURCE_DIR}/docs/examples/check_output.cmake)

# Every picture the manual shows is checked in and rendered afresh by the
# scripts that `./run docs` runs.
if(TARGET tarvik_pictures)
  add_test(NAME docs.pictures
    COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:tarvik-sim> -DMODULE=$<TARGET_FILE:TarvikMFD>
            -DOUT=${CMAKE_BINARY_DIR}/docs/images -DFRESH=ON -DMANUAL=${CMAKE_SOURCE_DIR}/docs/manual.md
            -P ${CMAKE_SOURCE_DIR}/docs/scripts/render.cmake)
endif()
