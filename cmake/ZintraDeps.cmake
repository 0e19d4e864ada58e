# Every outside library, found once here so that folders only name targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4-c++)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(zintra_tweeny INTERFACE)
target_include_directories(zintra_tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

# The mixer and libcurl, with the dozens of libraries each links, are opened when first used
# instead of at every start (engine/core/shared_library.h). Platforms that link statically, or
# name these libraries otherwise, turn the switch off or set the file names.
option(ZINTRA_LOAD_ON_USE "Open the mixer and libcurl at their first use instead of linking them" ON)
set(ZINTRA_MIXER_FILE "libSDL2_mixer-2.0.so.0" CACHE STRING "The mixer's file, as the system's loader finds it")
set(ZINTRA_CURL_FILE "libcurl.so.4" CACHE STRING "libcurl's file, as the system's loader finds it")

# zintra_link_on_use(TARGET LIBRARY FILE): TARGET calls LIBRARY (an imported target) through a
# table of its functions; with the switch on it takes only LIBRARY's headers and opens FILE at
# first use, else it links LIBRARY.
function(zintra_link_on_use target library file)
  if(ZINTRA_LOAD_ON_USE)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE "ZINTRA_ON_USE_FILE=\"${file}\"")
  else()
    target_link_libraries(${target} PUBLIC ${library})
  endif()
endfunction()

if(ZINTRA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZINTRA_BENCH)
  find_package(benchmark REQUIRED)
endif()
