# cmake -DROOT=repo -P check_internal_includes.cmake: fails on any #include of "A/internal/..."
# from a file outside folder A.
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp
     ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.cpp)
set(bad "")
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]*/internal/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE ".*\"([^\"]*)/internal/.*" "\\1" owner "${line}")
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" header "${line}")
    string(FIND "${source}" "${owner}/" at)
    if(NOT at EQUAL 0)
      list(APPEND bad "${source} includes ${header}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "internal headers included from outside their library:\n${text}")
endif()
message(STATUS "internal headers stay inside their libraries")
