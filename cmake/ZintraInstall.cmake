# The content build as part of the build, and the install: programs, built content, desktop entry
# and icon under the prefix, as a desktop game ships. CPack packs the same tree into a .deb.
#
#   <prefix>/bin/zintra, zintra-devserver, zintra-verify, zintra-sim, zintra-pack, zintra-api
#   <prefix>/share/zintra/streaming   what the game reads (it looks for it in the XDG data folders)
#   <prefix>/share/zintra/server      what zintra-devserver --content serves for updates
#   <prefix>/share/applications/zintra.desktop, share/icons/hicolor/scalable/apps/zintra.svg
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

install(TARGETS zintra zintra-devserver zintra-verify zintra-sim zintra-pack zintra-api
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ZINTRA_CONTENT_DIR}/streaming ${ZINTRA_CONTENT_DIR}/server
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zintra)
install(FILES ${PROJECT_SOURCE_DIR}/data/zintra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/zintra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zintra)
set(CPACK_PACKAGE_VENDOR "Zintra")
set(CPACK_PACKAGE_CONTACT "Zintra developers <dev@zintra.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Skill-based bubble-shooter game client")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zintra)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Library dependencies as dpkg-shlibdeps reads them off the programs; the font, and with
# ZINTRA_LOAD_ON_USE the mixer and libcurl, are opened at run time, out of its sight.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
if(ZINTRA_LOAD_ON_USE)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-mixer-2.0-0, libcurl4")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
