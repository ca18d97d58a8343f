# Benchmarks: what a draw, an entry and a raster frame cost, with the heap
# allocations and host calls each makes. The program `tarvik-bench` (in
# build/<dir>/bin) replaces the allocation functions and wraps every host
# function the module calls, so it is not built with the sanitizers (which
# replace the same functions; the fuzz build has them too), nor for coverage
# (which counts what the tests reach), nor where Google Benchmark is missing.
if(NOT TARVIK_BENCH)
  return()
endif()
if(TARVIK_SANITIZE OR TARVIK_FUZZ)
  message(STATUS "Benchmarks not built: their allocation hooks and the sanitizers' would collide")
  return()
endif()
if(TARVIK_COVERAGE)
  message(STATUS "Benchmarks not built in a coverage build")
  return()
endif()
find_package(benchmark CONFIG QUIET)
if(NOT benchmark_FOUND)
  message(STATUS "Google Benchmark not found: no benchmarks")
  return()
endif()

file(GLOB TARVIK_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(tarvik-bench ${TARVIK_BENCH_SOURCES})
target_link_libraries(tarvik-bench PRIVATE tarvik_module tarvik_sim benchmark::benchmark)
set_target_properties(tarvik-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
if(TARGET tarvik_pictures)
  target_link_libraries(tarvik-bench PRIVATE tarvik_pictures)
  target_compile_definitions(tarvik-bench PRIVATE TARVIK_BENCH_RASTER)
endif()

# The module's calls into the host reach bench/host_hooks.cpp first: every
# name here has its __wrap_ there. Itanium C++ ABI names of host/host_api.h.
set(TARVIK_BENCH_HOST_SYMBOLS
  # the draw's queries
  _Z12oapiIsVesselPv
  _Z11oapiGetSizePv
  _Z14oapiGetHeadingPvPd
  _Z15oapiCockpitModev
  _ZNK6VESSEL13GetSurfaceRefEv
  _ZNK6VESSEL20GetGroundspeedVectorE8REFFRAMER7VECTOR3
  _ZN6VESSEL11GetAltitudeE12AltitudeModePi
  _ZNK6VESSEL11GetCOG_elevEv
  _ZNK6VESSEL9GetEquPosERdS0_S0_
  _ZNK6VESSEL7GetBankEv
  _ZNK6VESSEL8GetPitchEv
  # everything else
  _Z7InitLibP11HINSTANCE__
  _Z8Date2IntPc
  _Z19oapiRegisterMFDModeR13MFDMODESPECEX
  _Z21oapiUnregisterMFDModei
  _Z19oapiGetObjectByNamePc
  _ZNK6VESSEL9GetHandleEv
  _Z12oapiOpenFilePKc14FileAccessMode8PathRoot
  _Z13oapiCloseFilePv14FileAccessMode
  _Z17oapiReadItem_boolPvPcRb
  _Z19oapiReadItem_stringPvPcS0_
  _Z18oapiWriteItem_boolPvPcb
  _Z20oapiWriteItem_stringPvPcS0_
  _Z24oapiWriteScenario_stringPvPcS0_
  _Z25oapiReadScenario_nextlinePvRPc
  _Z14oapiCreateFontibPc9FontStyle
  _Z13oapiCreatePeniij
  _Z15oapiCreateBrushj
  _Z15oapiReleaseFontPN4oapi4FontE
  _Z14oapiReleasePenPN4oapi3PenE
  _Z16oapiReleaseBrushPN4oapi5BrushE
  _Z16oapiOpenInputBoxPcPFbPvS_S0_ES_iS0_
  _ZN3MFD17InvalidateDisplayEv
  _ZN3MFD17InvalidateButtonsEv)
foreach(_symbol ${TARVIK_BENCH_HOST_SYMBOLS})
  target_link_options(tarvik-bench PRIVATE "LINKER:--wrap=${_symbol}")
endforeach()

# Not timed: the program runs every benchmark once, briefly, and fails when
# the module allocated or the replayed host changed a draw.
add_test(NAME bench.smoke COMMAND tarvik-bench --benchmark_min_time=0.001)
set_tests_properties(bench.smoke PROPERTIES TIMEOUT 300)
