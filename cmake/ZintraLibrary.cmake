# zintra_library(NAME [DETERMINISTIC] [SOURCES ...] DEPS ...): a static library, built from every
# .cpp in its folder and the folder's sub-folders unless SOURCES names them (the three folders
# that build two libraries), with the repository root as include root so that includes read
# "engine/core/scene_object.h". Its place among the layers is in tests/layering/layers.cmake.
function(zintra_library name)
  cmake_parse_arguments(ZL "DETERMINISTIC" "" "DEPS;SOURCES" ${ARGN})
  if(ZL_SOURCES)
    set(srcs ${ZL_SOURCES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  # Every library is written down in tests/layering/layers.cmake; the layering test reads this list.
  set_property(GLOBAL APPEND PROPERTY ZINTRA_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ZL_DEPS} PRIVATE zintra_warnings)
  if(ZL_DETERMINISTIC)
    target_link_libraries(${name} PUBLIC zintra_determinism)
  endif()
endfunction()

# zintra_test(NAME SOURCES... DEPS ...): a GoogleTest executable registered with ctest.
function(zintra_test name)
  cmake_parse_arguments(ZT "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZT_DEPS} zintra_test_main GTest::gtest GTest::gmock zintra_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt, in name order, so that a new subsystem
# joins the build by adding its folder and nothing else. zintra_add_subdirs(LAST a b) adds a and b
# after the others, for folders that read what another folder's CMakeLists.txt sets.
function(zintra_add_subdirs)
  cmake_parse_arguments(ZS "" "" "LAST" ${ARGN})
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  if(ZS_LAST)
    list(REMOVE_ITEM children ${ZS_LAST})
    list(APPEND children ${ZS_LAST})
  endif()
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# zintra_bench(NAME SOURCES... DEPS ...): a Google Benchmark executable; benchmarks report, they
# never fail the build.
function(zintra_bench name)
  cmake_parse_arguments(ZB "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ZB_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZB_DEPS} benchmark::benchmark_main zintra_warnings)
endfunction()
