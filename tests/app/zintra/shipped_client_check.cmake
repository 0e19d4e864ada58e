# cmake -DSOURCE=.. -DBINARY=.. -DSETTINGS=.. -DNINJA=.. -P shipped_client_check.cmake
# Configures the project as a shipped client is configured (a settings file other than the
# development one, ZINTRA_DEVELOPMENT=OFF) and checks that the client it would build keeps none
# of the development tools: nothing of src/bot/ or src/client/dev/ is compiled or linked for the
# zintra target, and its command line compiled that way knows none of the development flags
# (app/zintra/development_flags.h lists them).
file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G Ninja "-DCMAKE_MAKE_PROGRAM=${NINJA}"
                        "-DZINTRA_BUILD_SETTINGS=${SETTINGS}" -DZINTRA_DEVELOPMENT=OFF -DZINTRA_TESTS=OFF -DZINTRA_BENCH=OFF
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure with shipped settings failed:\n${out}\n${err}")
endif()
if(NOT out MATCHES "zintra: shipped client, no development tools, no autoplay bot")
  message(FATAL_ERROR "the shipped configure did not drop the development tools:\n${out}")
endif()
execute_process(COMMAND "${NINJA}" -C "${BINARY}" -t commands zintra RESULT_VARIABLE rc OUTPUT_VARIABLE commands)
if(NOT rc EQUAL 0 OR NOT commands MATCHES "main\\.cpp")
  message(FATAL_ERROR "no build commands for zintra:\n${commands}")
endif()
if(commands MATCHES "zintra_bot|src/bot/")
  message(FATAL_ERROR "the shipped client still builds or links the bot")
endif()
if(commands MATCHES "src/client/dev/")
  message(FATAL_ERROR "the shipped client still builds or links the development tools")
endif()

# The command line itself: compiled as the shipped client compiles it, it holds none of the
# development flags' names.
set(object app/zintra/CMakeFiles/zintra.dir/client_options.cpp.o)
execute_process(COMMAND "${NINJA}" -C "${BINARY}" ${object} RESULT_VARIABLE rc OUTPUT_VARIABLE built ERROR_VARIABLE built_err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the shipped client's command line did not compile:\n${built}\n${built_err}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/development_flags.cmake")
zintra_development_flags(flags "${SOURCE}")
list(LENGTH flags flag_count)
if(flag_count LESS 3)
  message(FATAL_ERROR "no development flags found in app/zintra/development_flags.h")
endif()
file(STRINGS "${BINARY}/${object}" texts REGEX "--")
foreach(flag IN LISTS flags)
  foreach(text IN LISTS texts)
    string(FIND "${text}" "${flag}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the shipped client's command line still knows ${flag}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${BINARY}")
message("shipped client: no autoplay bot linked, none of the ${flag_count} development flags")
