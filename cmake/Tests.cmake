# Unit tests: one GoogleTest program per folder below tests/, linked with the
# module's logic and the host simulator.
find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB _test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
foreach(_dir ${_test_dirs})
  if(IS_DIRECTORY ${_dir})
    file(GLOB _sources CONFIGURE_DEPENDS ${_dir}/*.cpp)
    if(_sources)
      get_filename_component(_name ${_dir} NAME)
      add_executable(test-${_name} ${_sources})
      # A folder's extra libraries: TARVIK_TEST_LIBS_<folder>, set by the
      # piece that owns them.
      target_link_libraries(test-${_name} PRIVATE tarvik_module tarvik_sim ${TARVIK_TEST_LIBS_${_name}}
                            GTest::gtest_main GTest::gmock)
      target_compile_definitions(test-${_name} PRIVATE
        "TARVIK_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"" "TARVIK_BINARY_DIR=\"${CMAKE_BINARY_DIR}\"")
      # Cases are named by their index or label, never by their whole value:
      # the value goes into the failure message.
      gtest_discover_tests(test-${_name} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
    endif()
  endif()
endforeach()

# The module's build date as the welcome page writes it (YYYYMMDD); an
# expected output holds @BUILD_DATE@ in its place.
math(EXPR TARVIK_BUILD_DATE_DIGITS "${TARVIK_BUILD_YEAR} * 10000 + ${TARVIK_BUILD_MONTH} * 100 + ${TARVIK_BUILD_DAY}")

# Acceptance scripts: each tests/scripts/NAME.tsim runs in tarvik-sim and its
# output must equal NAME.out byte for byte.
file(GLOB _scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*.tsim)
foreach(_script ${_scripts})
  get_filename_component(_name ${_script} NAME_WE)
  add_test(NAME script.${_name}
    COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:tarvik-sim> -DSCRIPT=${_script}
            -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/scripts/${_name}.out
            -DACTUAL=${CMAKE_BINARY_DIR}/scripts/${_name}.out -DBUILD_DATE=${TARVIK_BUILD_DATE_DIGITS}
            -P ${CMAKE_SOURCE_DIR}/tests/run_script.cmake)
endforeach()

# Not timed: the stand-in's draw benchmark (./run bench runs it in every
# build) goes through its script and one draw, and says so.
add_test(NAME bench.stand-in-smoke
  COMMAND tarvik-sim bench ${CMAKE_SOURCE_DIR}/bench/landing-draw.tsim --draws 1 --repetitions 1)
set_tests_properties(bench.stand-in-smoke PROPERTIES PASS_REGULAR_EXPRESSION "^draw ns: fastest [0-9]+ median [0-9]+")

include(cmake/WineTests.cmake OPTIONAL)
include(cmake/Docs.cmake OPTIONAL)
