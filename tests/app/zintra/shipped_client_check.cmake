# cmake -DSOURCE=.. -DBINARY=.. -DSETTINGS=.. -DNINJA=.. -P shipped_client_check.cmake
# Configures the project with a settings file other than the development one and checks that
# the client it would build links no bot code: nothing of src/bot/ is compiled or linked for
# the zintra target.
file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G Ninja "-DCMAKE_MAKE_PROGRAM=${NINJA}"
                        "-DZINTRA_BUILD_SETTINGS=${SETTINGS}" -DZINTRA_TESTS=OFF -DZINTRA_BENCH=OFF
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure with shipped settings failed:\n${out}\n${err}")
endif()
if(NOT out MATCHES "zintra: shipped client, no autoplay bot")
  message(FATAL_ERROR "the shipped configure did not drop the bot:\n${out}")
endif()
execute_process(COMMAND "${NINJA}" -C "${BINARY}" -t commands zintra RESULT_VARIABLE rc OUTPUT_VARIABLE commands)
if(NOT rc EQUAL 0 OR NOT commands MATCHES "main\\.cpp")
  message(FATAL_ERROR "no build commands for zintra:\n${commands}")
endif()
if(commands MATCHES "zintra_bot|src/bot/")
  message(FATAL_ERROR "the shipped client still builds or links the bot")
endif()
file(REMOVE_RECURSE "${BINARY}")
message("shipped client: no autoplay bot linked")
