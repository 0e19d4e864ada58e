# The fuzzing tree (-DZINTRA_FUZZ=ON, clang-14, a build folder of its own): every object is
# compiled with coverage feedback and ASan+UBSan, every program links the sanitizer runtimes, and
# only the fuzz targets link libFuzzer's main. Programs such as zintra-pack, which the build runs
# itself, therefore link and run in this tree too. Test suites and benchmarks are left to the
# normal trees, whose flags this file does not touch.
if(NOT ZINTRA_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZINTRA_FUZZ needs clang (CC=clang-14 CXX=clang++-14): libFuzzer comes with it")
endif()
set(ZINTRA_TESTS OFF CACHE BOOL "Build the test suites" FORCE)
set(ZINTRA_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)

# UBSan's call-type check is left out: clang 14 cannot emit it for coroutines that also carry
# coverage counters ("Cannot represent a difference across sections").
set(_zintra_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize=function
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(-fsanitize=fuzzer-no-link ${_zintra_fuzz_sanitizers})
add_link_options(${_zintra_fuzz_sanitizers})

# zintra_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer executable; `scripts/fuzz` runs every
# target named in ZINTRA_FUZZ_TARGETS with its corpus in fuzz/corpus/NAME.
function(zintra_fuzz name)
  cmake_parse_arguments(ZF "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZF_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ZF_DEPS} zintra_warnings)
  set_property(GLOBAL APPEND PROPERTY ZINTRA_FUZZ_TARGETS ${name})
endfunction()
