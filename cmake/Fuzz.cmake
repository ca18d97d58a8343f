# libFuzzer targets: every fuzz/NAME.cpp becomes the program fuzz-NAME in
# build/<folder>/fuzz, linked with the module's logic and the host simulator.
# Only with TARVIK_FUZZ=ON and clang. The module and the simulator are then
# instrumented too (coverage feedback, AddressSanitizer, UBSan), so this is a
# build folder of its own.
if(NOT TARVIK_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "TARVIK_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++); no fuzz targets")
  return()
endif()

# The module has no run-time type information, so no vptr checks.
set(_fuzz_sanitizers address,undefined,float-cast-overflow)
set(_fuzz_options -fno-sanitize=vptr -fno-sanitize-recover=all -fno-omit-frame-pointer)
foreach(_lib tarvik_module tarvik_sim tarvik_drawing)
  target_compile_options(${_lib} PRIVATE -fsanitize=fuzzer-no-link,${_fuzz_sanitizers} ${_fuzz_options})
  # Whatever links the instrumented code needs the sanitizers' run time.
  target_link_options(${_lib} INTERFACE -fsanitize=${_fuzz_sanitizers})
endforeach()

file(GLOB _fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
set(TARVIK_FUZZ_TARGETS "")
foreach(_source ${_fuzz_sources})
  get_filename_component(_name ${_source} NAME_WE)
  add_executable(fuzz-${_name} ${_source})
  target_link_libraries(fuzz-${_name} PRIVATE tarvik_module tarvik_sim)
  target_compile_options(fuzz-${_name} PRIVATE -fsanitize=fuzzer,${_fuzz_sanitizers} ${_fuzz_options})
  target_link_options(fuzz-${_name} PRIVATE -fsanitize=fuzzer,${_fuzz_sanitizers})
  set_target_properties(fuzz-${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  list(APPEND TARVIK_FUZZ_TARGETS fuzz-${_name})
endforeach()
# `cmake --build <folder> --target fuzzers` builds them all.
add_custom_target(fuzzers DEPENDS ${TARVIK_FUZZ_TARGETS})
