# cmake -DSOURCE=.. -DBINARY=.. -DNINJA=.. -P release_client_check.cmake
# Builds a release client as docs/release.md tells a studio to: the example release settings, its
# keys from the environment (stand-in values here), ZINTRA_DEVELOPMENT=OFF, no tests or benchmarks. The client it makes
# must carry none of the development tools: no bot, no run from a content folder, no server named
# at run time.
set(ENV{ZINTRA_SERVER_KEY} "RELxRELxRELxRELxRELxRELxRELxRELx")
set(ENV{ZINTRA_PAYCENTER_KEY} "PAYxPAYxPAYxPAYx")
set(ENV{ZINTRA_PAYCENTER_KEY_TEST} "PAYtPAYtPAYtPAYt")
set(ENV{ZINTRA_PAYCENTER_SECRET} "SECxSECxSECxSECxSECxSECxSECxSECx")
set(ENV{ZINTRA_PAYCENTER_SECRET_TEST} "SECtSECtSECtSECtSECtSECtSECtSECt")
set(ENV{ZINTRA_ADMIN_KEY} "ADMxADMxADMxADMx")
set(ENV{ZINTRA_ADMIN_SECRET} "ASExASExASExASExASExASExASExASEx")
set(ENV{ZINTRA_AF_KEY} "AFKxAFKxAFKxAFKxAFKxAF")
set(ENV{ZINTRA_CONTENT_PUBLIC_KEY} "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")
file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G Ninja "-DCMAKE_MAKE_PROGRAM=${NINJA}"
                        -DCMAKE_BUILD_TYPE=Release "-DZINTRA_BUILD_SETTINGS=${SOURCE}/config/build-settings.release.example.json"
                        -DZINTRA_DEVELOPMENT=OFF -DZINTRA_TESTS=OFF -DZINTRA_BENCH=OFF
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure with the release example failed:\n${out}\n${err}")
endif()
# No secret of the settings may reach the configure log.
foreach(secret RELxRELx PAYxPAYx SECxSECx ADMxADMx ASExASEx AFKxAFKx)
  if("${out}${err}" MATCHES "${secret}")
    message(FATAL_ERROR "the configure log shows a key of the release settings")
  endif()
endforeach()
execute_process(COMMAND "${NINJA}" -C "${BINARY}" zintra RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the release client does not build:\n${out}\n${err}")
endif()
execute_process(COMMAND "${BINARY}/app/zintra/zintra" --help RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zintra --help failed:\n${help}\n${err}")
endif()
# The development flags are listed once, in app/zintra/development_flags.h.
include("${CMAKE_CURRENT_LIST_DIR}/development_flags.cmake")
zintra_development_flags(flags "${SOURCE}")
if(NOT flags)
  message(FATAL_ERROR "no development flags found in app/zintra/development_flags.h")
endif()
foreach(flag IN LISTS flags)
  string(REGEX MATCH "[ ,]${flag}[ ,=\n]" found "${help}")
  if(found)
    message(FATAL_ERROR "the release client offers the development flag ${flag}:\n${help}")
  endif()
endforeach()
file(REMOVE_RECURSE "${BINARY}")
message("release client: built from the example settings, no development flags")
