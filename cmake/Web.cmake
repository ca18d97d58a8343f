# The web page (web/): the module and the host simulator built with
# Emscripten into TARVIK_WEB_DIR (static files), and its test in headless
# Chromium against tarvik-sim. The page has a build of its own, configured
# with Emscripten's toolchain in web-build/.
option(TARVIK_WEB "Build the web page (needs Emscripten)" ON)
set(TARVIK_WEB_DIR "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the web page's files go")
find_program(TARVIK_EMCMAKE emcmake)
# The browser test's Selenium is Debian's, for Debian's interpreter.
find_program(TARVIK_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TARVIK_WEB_PYTHON python3)

if(NOT TARVIK_WEB OR TARVIK_SANITIZE OR TARVIK_COVERAGE OR TARVIK_FUZZ)
  return()
endif()
if(NOT TARVIK_EMCMAKE)
  message(STATUS "Emscripten not found: no web page")
  return()
endif()

# The same build date as the plug-in's: the welcome page shows it.
set(_web_date "${TARVIK_BUILD_YEAR}")
foreach(_part ${TARVIK_BUILD_MONTH} ${TARVIK_BUILD_DAY})
  if(_part LESS 10)
    string(APPEND _web_date "-0${_part}")
  else()
    string(APPEND _web_date "-${_part}")
  endif()
endforeach()
set(_web_build ${CMAKE_BINARY_DIR}/web-build)
# Emscripten's tools run on Node and look for Debian's Node packages there.
set(_web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
add_custom_command(OUTPUT ${_web_build}/build.ninja
  COMMAND ${_web_env} ${TARVIK_EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR}/web -B ${_web_build} -G Ninja
          -DTARVIK_WEB_DIR=${TARVIK_WEB_DIR} -DTARVIK_BUILD_DATE=${_web_date} -DCMAKE_BUILD_TYPE=Release
  DEPENDS ${CMAKE_SOURCE_DIR}/web/CMakeLists.txt
  COMMENT "Configuring the web page's build" VERBATIM)
add_custom_target(web ALL
  COMMAND ${_web_env} ${CMAKE_COMMAND} --build ${_web_build}
  DEPENDS ${_web_build}/build.ninja
  COMMENT "Building the web page in ${TARVIK_WEB_DIR}" VERBATIM USES_TERMINAL)

add_test(NAME web.page
  COMMAND ${TARVIK_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/page_test.py --page ${TARVIK_WEB_DIR}
          --sim $<TARGET_FILE:tarvik-sim> --work ${CMAKE_BINARY_DIR}/web-test)
set_tests_properties(web.page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
