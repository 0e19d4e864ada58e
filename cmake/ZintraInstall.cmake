# The content build as part of the build, and the install in two parts, which CPack packs as two
# Debian packages: what a player's machine gets, and what an operator's server gets.
#
#   client (package zintra, section games):
#     <prefix>/games/zintra
#     <prefix>/share/zintra/streaming   what the game reads (it looks for it in the XDG data folders)
#     <prefix>/share/applications/zintra.desktop, share/icons/hicolor/scalable/apps/zintra.svg
#     <prefix>/share/man/man6/zintra.6.gz, share/doc/zintra/{copyright,changelog.gz}
#   tools (package zintra-tools, section utils):
#     <prefix>/bin/zintra-verify, zintra-sim, zintra-pack, zintra-api, zintra-devserver
#     <prefix>/share/zintra/server      what zintra-devserver --content serves for updates
#     <prefix>/share/man/man1/*.1.gz, share/doc/zintra-tools/{copyright,changelog.gz}
include(GNUInstallDirs)

# The key the content is signed with: the development pair unless a shipped build names its own
# (its public half is then the build setting "content_version_public_key").
set(ZINTRA_CONTENT_KEY "" CACHE FILEPATH "Ed25519 private key (PEM) that signs the built content; empty: the development key")
get_target_property(_zintra_dev_private_key zintra_dev_keys PRIVATE_KEY)
if(ZINTRA_CONTENT_KEY)
  set(_zintra_content_key ${ZINTRA_CONTENT_KEY})
else()
  set(_zintra_content_key ${_zintra_dev_private_key})
endif()

set(ZINTRA_CONTENT_DIR ${CMAKE_BINARY_DIR}/content CACHE INTERNAL "the built content: streaming/ and server/")
file(GLOB_RECURSE _zintra_content_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
add_custom_command(
  OUTPUT ${ZINTRA_CONTENT_DIR}/content.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZINTRA_CONTENT_DIR}/streaming ${ZINTRA_CONTENT_DIR}/server
  COMMAND zintra-pack ${PROJECT_SOURCE_DIR}/content ${ZINTRA_CONTENT_DIR} --key ${_zintra_content_key}
  # The built program looks for its shipped content beside itself first, as an unpacked game
  # does: with this link a plain `zintra` from the build tree runs the game.
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${ZINTRA_CONTENT_DIR}/streaming $<TARGET_FILE_DIR:zintra>/streaming
  COMMAND ${CMAKE_COMMAND} -E touch ${ZINTRA_CONTENT_DIR}/content.stamp
  DEPENDS zintra-pack zintra_dev_keys ${_zintra_content_sources}
  COMMENT "Building the game's content"
  VERBATIM)
add_custom_target(zintra_content ALL DEPENDS ${ZINTRA_CONTENT_DIR}/content.stamp)

# Manual pages from each program's own --help, made when the program is built, so that they
# cannot drift from what it accepts.
find_program(ZINTRA_HELP2MAN help2man)
set(_zintra_man_dir ${CMAKE_BINARY_DIR}/man)
set(_zintra_man_pages "")
# zintra_man_page(TARGET SECTION COMPONENT "what it is")
function(zintra_man_page target section component what)
  if(NOT ZINTRA_HELP2MAN)
    return()
  endif()
  set(page ${_zintra_man_dir}/${target}.${section}.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_zintra_man_dir}
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
            ${ZINTRA_HELP2MAN} --no-info --no-discard-stderr --section=${section} --name=${what}
            --version-string=${PROJECT_VERSION} --source=Zintra --output=${_zintra_man_dir}/${target}.${section}
            $<TARGET_FILE:${target}>
    COMMAND gzip -9nf ${_zintra_man_dir}/${target}.${section}
    DEPENDS ${target}
    COMMENT "Manual page of ${target}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY ZINTRA_MAN_PAGES ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()
zintra_man_page(zintra 6 client "skill-based bubble-shooter game")
zintra_man_page(zintra-verify 1 tools "judge a submitted bubble-shooter round by replaying it")
zintra_man_page(zintra-sim 1 tools "run one bubble-shooter round headless from a scenario")
zintra_man_page(zintra-pack 1 tools "build the game's content into signed packages")
zintra_man_page(zintra-api 1 tools "send one signed request to the game's servers")
zintra_man_page(zintra-devserver 1 tools "local stand-ins for the game's servers")
get_property(_zintra_man_pages GLOBAL PROPERTY ZINTRA_MAN_PAGES)
add_custom_target(zintra_man_pages ALL DEPENDS ${_zintra_man_pages})

# Debian wants a changelog beside the copyright file of each package, compressed.
set(_zintra_changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${_zintra_changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
                   COMMAND sh -c "gzip -9nc '${PROJECT_SOURCE_DIR}/data/changelog' > '${_zintra_changelog}'"
                   DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog VERBATIM)
add_custom_target(zintra_changelog ALL DEPENDS ${_zintra_changelog})

install(TARGETS zintra RUNTIME DESTINATION games COMPONENT client)
install(DIRECTORY ${ZINTRA_CONTENT_DIR}/streaming DESTINATION ${CMAKE_INSTALL_DATADIR}/zintra COMPONENT client)
install(FILES ${PROJECT_SOURCE_DIR}/data/zintra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES ${PROJECT_SOURCE_DIR}/data/zintra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT client)
install(TARGETS zintra-verify zintra-sim zintra-pack zintra-api zintra-devserver
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(DIRECTORY ${ZINTRA_CONTENT_DIR}/server DESTINATION ${CMAKE_INSTALL_DATADIR}/zintra COMPONENT tools)
foreach(component_package client:zintra tools:zintra-tools)
  string(REPLACE ":" ";" pair ${component_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${_zintra_changelog}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zintra)
set(CPACK_PACKAGE_VENDOR "Zintra")
set(CPACK_PACKAGE_CONTACT "Zintra developers <dev@zintra.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zintra)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME zintra)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zintra-tools)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION games)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
# The first line is the summary, the rest the long description dpkg shows (CPack indents it and
# marks the empty line between paragraphs).
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "skill-based bubble-shooter game
Zintra is a bubble shooter played in timed rounds: aim, bank shots off the
walls and clear the board before the clock runs out. Every board is dealt
from seeds by the game server, and every round's shots are recorded so that
the server can replay it and judge its score.

This package holds the game and its content.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "server-side tools of the Zintra bubble-shooter game
The tools an operator of the Zintra game runs: zintra-verify judges a
submitted round by replaying it with the round's own rules, zintra-sim runs
rounds headless from scenarios, zintra-pack builds the game's content into
signed packages, zintra-api sends signed requests to the game's servers and
zintra-devserver runs local stand-ins for them.

None of them draws or plays sound; the game itself is in the zintra package.")
# Library dependencies as dpkg-shlibdeps reads them off the programs; the font, and with
# ZINTRA_LOAD_ON_USE the mixer and libcurl, are opened at run time, out of its sight.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "fonts-dejavu-core")
if(ZINTRA_LOAD_ON_USE)
  string(APPEND CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS ", libsdl2-mixer-2.0-0, libcurl4")
  set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "libcurl4")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
