# Build settings: one JSON file chosen at configure time becomes a generated source in the build
# tree, so that no server address or key of a real build is ever written into the repository.
# Every value is checked here, once, with a message that names the setting and the form it needs.
#
# The client's content key ("content_version_public_key") is either the 64-hex-digit public key
# of the key that signs the shipped version lists, or "development": the public half of the
# development key pair that this build tree makes for itself (app/zintra-pack), so that a
# development client accepts exactly the version lists that its own build signs and no key is
# ever committed. That key exists only once zintra-pack has run, so in that case the generated
# source is finished when the build runs, by this file in script mode (below).

# Build-time step: cmake -DZS_KEY_HEX_FILE=F -DZS_TEMPLATE=T -DZS_OUTPUT=O -P build_settings.cmake
# puts the key in F into the configured template T and writes O (only when it changes).
if(ZS_KEY_HEX_FILE)
  file(STRINGS "${ZS_KEY_HEX_FILE}" _zs_key LIMIT_COUNT 1)
  string(LENGTH "${_zs_key}" _zs_len)
  if(NOT _zs_key MATCHES "^[0-9a-f]+$" OR NOT _zs_len EQUAL 64)
    message(FATAL_ERROR "${ZS_KEY_HEX_FILE} does not hold an Ed25519 public key as 64 hexadecimal digits")
  endif()
  file(READ "${ZS_TEMPLATE}" _zs_source)
  string(REPLACE "@ZS_CONTENT_VERSION_PUBLIC_KEY@" "${_zs_key}" _zs_source "${_zs_source}")
  set(_zs_old "")
  if(EXISTS "${ZS_OUTPUT}")
    file(READ "${ZS_OUTPUT}" _zs_old)
  endif()
  if(NOT _zs_old STREQUAL _zs_source)
    file(WRITE "${ZS_OUTPUT}" "${_zs_source}")
  endif()
  return()
endif()

set(ZINTRA_BUILD_SETTINGS "${PROJECT_SOURCE_DIR}/config/build-settings.dev.json"
    CACHE FILEPATH "Build settings file (server addresses, signing keys, identities)")

if(NOT EXISTS "${ZINTRA_BUILD_SETTINGS}")
  message(FATAL_ERROR "ZINTRA_BUILD_SETTINGS: no such file: ${ZINTRA_BUILD_SETTINGS}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZINTRA_BUILD_SETTINGS}")
file(READ "${ZINTRA_BUILD_SETTINGS}" _zs_json)
string(JSON _zs_type ERROR_VARIABLE _zs_err TYPE "${_zs_json}")
if(_zs_err OR NOT _zs_type STREQUAL "OBJECT")
  message(FATAL_ERROR "ZINTRA_BUILD_SETTINGS: not a JSON object: ${_zs_err}")
endif()

# _zs_lookup(VALUE TYPE WHERE path...): the member at that path as it is written, its JSON type
# and its dotted name for messages; a configure error when it is missing.
macro(_zs_lookup value type where)
  string(JSON ${value} ERROR_VARIABLE _zs_lookup_err GET "${_zs_json}" ${ARGN})
  string(REPLACE ";" "." ${where} "${ARGN}")
  if(_zs_lookup_err)
    message(FATAL_ERROR "build setting '${${where}}' is missing")
  endif()
  string(JSON ${type} TYPE "${_zs_json}" ${ARGN})
endmacro()

# _zs_get(OUT path...): the text at that member path, or a configure error naming it.
function(_zs_get out)
  _zs_lookup(value type where ${ARGN})
  if(NOT type STREQUAL "STRING" AND NOT type STREQUAL "BOOLEAN")
    message(FATAL_ERROR "build setting '${where}' must be a text or a boolean, not ${type}")
  endif()
  # A release's keys stay out of the settings file (and so out of any repository): "env:NAME" takes
  # the value from the environment of the configure step, "file:PATH" from the first line of a file.
  if(value MATCHES "^env:([A-Za-z_][A-Za-z0-9_]*)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT DEFINED ENV{${name}})
      message(FATAL_ERROR "build setting '${where}' names the environment variable ${name}, which is not set")
    endif()
    set(value "$ENV{${name}}")
  elseif(value MATCHES "^file:(.+)$")
    set(path "${CMAKE_MATCH_1}")
    if(NOT IS_ABSOLUTE "${path}")
      get_filename_component(settings_dir "${ZINTRA_BUILD_SETTINGS}" DIRECTORY)
      set(path "${settings_dir}/${path}")
    endif()
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
      message(FATAL_ERROR "build setting '${where}' names the file ${path}, which cannot be read")
    endif()
    file(STRINGS "${path}" value LIMIT_COUNT 1)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
  set(_zs_where "${where}" PARENT_SCOPE)
endfunction()

# _zs_text(VAR REGEX FORM [SECRET] [LENGTH n] path...): a checked text setting in the generated
# variable VAR. A SECRET value is never echoed into the configure log.
function(_zs_text var regex form)
  cmake_parse_arguments(Z "SECRET" "LENGTH" "" ${ARGN})
  _zs_get(value ${Z_UNPARSED_ARGUMENTS})
  string(LENGTH "${value}" len)
  if(NOT value MATCHES "${regex}" OR (Z_LENGTH AND NOT len EQUAL Z_LENGTH))
    if(Z_SECRET)
      set(value "(a secret, not shown) of ${len} characters")
    else()
      set(value "'${value}'")
    endif()
    message(FATAL_ERROR "build setting '${_zs_where}' must be ${form}; it is ${value}")
  endif()
  if(value MATCHES "\\)zs\"")
    message(FATAL_ERROR "build setting '${_zs_where}' holds the text )zs\" which is not allowed")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

function(_zs_bool var)
  _zs_get(value ${ARGN})
  if(value STREQUAL "ON")
    set(${var} "true" PARENT_SCOPE)
  elseif(value STREQUAL "OFF")
    set(${var} "false" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "build setting '${_zs_where}' must be true or false")
  endif()
endfunction()

# _zs_mib(VAR MIN MAX path...): a whole number of MiB (a JSON number) within [MIN, MAX], as bytes.
function(_zs_mib var min max)
  _zs_lookup(value type where ${ARGN})
  if(NOT type STREQUAL "NUMBER" OR NOT value MATCHES "^[0-9]+$" OR value LESS min OR value GREATER max)
    message(FATAL_ERROR "build setting '${where}' must be a whole number of MiB from ${min} to ${max}; it is ${value}")
  endif()
  math(EXPR bytes "${value} * 1048576")
  set(${var} "${bytes}" PARENT_SCOPE)
endfunction()

# Live servers speak https; plain http is accepted only for a stand-in on this machine.
set(_zs_host "(https://[A-Za-z0-9.-]+|http://(127\\.0\\.0\\.1|localhost))(:[0-9]+)?")
set(_zs_alnum "^[A-Za-z0-9]+$")
set(_zs_hex "^[0-9a-f]+$")

_zs_bool(ZS_DEBUG debug)
_zs_bool(ZS_TEST test)
foreach(which live test)
  string(TOUPPER ${which} W)
  _zs_text(ZS_SERVER_URL_${W} "^${_zs_host}/([^ ]*/)?api/$" "a base URL whose path ends in /api/" server_url ${which})
  _zs_text(ZS_PAYCENTER_KEY_${W} "${_zs_alnum}" "16 letters and digits" SECRET LENGTH 16 paycenter_key ${which})
  _zs_text(ZS_PAYCENTER_SECRET_${W} "${_zs_alnum}" "32 letters and digits" SECRET LENGTH 32 paycenter_secret ${which})
  _zs_text(ZS_THINKING_ID_${W} "${_zs_hex}" "32 lower-case hexadecimal digits" LENGTH 32 thinking_id ${which})
endforeach()
_zs_text(ZS_SERVER_KEY "${_zs_alnum}" "32 ASCII letters and digits" SECRET LENGTH 32 server_key)
_zs_text(ZS_ADMIN_URL "^${_zs_host}/$" "a base URL with the path /" admin_url)
_zs_text(ZS_ADMIN_KEY "${_zs_alnum}" "16 letters and digits" SECRET LENGTH 16 admin_key)
_zs_text(ZS_ADMIN_SECRET "${_zs_alnum}" "32 letters and digits" SECRET LENGTH 32 admin_secret)
_zs_text(ZS_BUGLY_ID "${_zs_hex}" "10 lower-case hexadecimal digits" LENGTH 10 bugly_id)
_zs_text(ZS_ONESIGNAL_ID
  "^[0-9a-fA-F]+-[0-9a-fA-F]+-[0-9a-fA-F]+-[0-9a-fA-F]+-[0-9a-fA-F]+$" "a UUID (8-4-4-4-12)" LENGTH 36 onesignal_id)
_zs_text(ZS_AF_KEY "${_zs_alnum}" "22 letters and digits" SECRET LENGTH 22 af_key)
_zs_text(ZS_BUNDLE_ID "^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$" "a dotted identifier" bundle_id)
_zs_text(ZS_PRODUCT_NAME "^[^\n\r\t]+$" "a non-empty display name" product_name)
_zs_text(ZS_PRODUCT_FALLBACK_WORD "^[a-z]+$" "a lower-case word" product_fallback_word)
_zs_text(ZS_COMPANY_CODE "${_zs_alnum}" "a short code of letters and digits" company_code)
_zs_text(ZS_HOTFIX_MAIN_MODULE "^[A-Za-z_][A-Za-z0-9_]*\\.HotfixMain$" "a module name of the form Name.HotfixMain" hotfix_main_module)
_zs_text(ZS_DEBUG_BUILD_VER "^[A-Z0-9_]+$" "a short upper-case tag" debug_build_ver)
# What the client lets a script or a server take: the script environment's memory and the largest
# picture it downloads.
_zs_mib(ZS_SCRIPT_MEMORY_LIMIT 16 4096 script_memory_limit_mib)
_zs_mib(ZS_PICTURE_SIZE_LIMIT 1 1024 picture_size_limit_mib)
_zs_get(ZS_CONTENT_VERSION_PUBLIC_KEY content_version_public_key)
if(ZS_CONTENT_VERSION_PUBLIC_KEY STREQUAL "development")
  set(_zs_dev_key ON)
  set(ZS_CONTENT_VERSION_PUBLIC_KEY "@ZS_CONTENT_VERSION_PUBLIC_KEY@")  # filled in when the build runs
else()
  set(_zs_dev_key OFF)
  _zs_text(ZS_CONTENT_VERSION_PUBLIC_KEY "${_zs_hex}"
    "64 lower-case hexadecimal digits (an Ed25519 public key) or \"development\"" LENGTH 64 content_version_public_key)
endif()
string(LENGTH "${ZS_DEBUG_BUILD_VER}" _zs_len)
if(_zs_len GREATER 16)
  message(FATAL_ERROR "build setting 'debug_build_ver' must be at most 16 characters")
endif()

get_filename_component(ZS_SOURCE_NAME "${ZINTRA_BUILD_SETTINGS}" NAME)
set(_zs_out "${CMAKE_CURRENT_BINARY_DIR}/generated/build_settings_values.cpp")
# Whether the client's key is this build tree's development key, for the tests that check it.
set(ZINTRA_CONTENT_KEY_IS_DEVELOPMENT ${_zs_dev_key} CACHE INTERNAL "")
if(NOT _zs_dev_key)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/build_settings_values.cpp.in" "${_zs_out}" @ONLY)
  message(STATUS "Build settings: ${ZS_SOURCE_NAME}")
else()
  configure_file("${CMAKE_CURRENT_LIST_DIR}/build_settings_values.cpp.in" "${_zs_out}.in" @ONLY)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(_zs_key_file "$<TARGET_PROPERTY:zintra_dev_keys,PUBLIC_KEY_HEX>")
    add_custom_command(OUTPUT "${_zs_out}"
      COMMAND ${CMAKE_COMMAND} -DZS_KEY_HEX_FILE=${_zs_key_file} -DZS_TEMPLATE=${_zs_out}.in -DZS_OUTPUT=${_zs_out}
              -P ${CMAKE_CURRENT_LIST_FILE}
      DEPENDS ${_zs_key_file} zintra_dev_keys "${_zs_out}.in" ${CMAKE_CURRENT_LIST_FILE}
      COMMENT "Build settings: the development content key")
  endif()
  message(STATUS "Build settings: ${ZS_SOURCE_NAME}, with this build tree's development content key")
endif()
