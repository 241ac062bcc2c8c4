# The Debian package (scripts/package): cpack -G DEB over what `cmake --install` puts in /usr.
# The library dependencies come from dpkg-shlibdeps over the two programs (the Qt 6 libraries the
# window links, the C++ runtime); the Qt platform plugins are needed besides for the window to show.
set(CPACK_PACKAGE_NAME vornik)
set(CPACK_PACKAGE_VENDOR "The Vornik developers")
set(CPACK_PACKAGE_CONTACT "The Vornik developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "parser and few-purpose editor for Morrowind data files")
set(CPACK_PACKAGE_DESCRIPTION "Vornik reads one data file of The Elder Scrolls III: Morrowind (.esm, .esp,
.ess, .esd, or an OpenMW .omwaddon or .omwgame) and writes it back. It exports
the dialogue responses to a text file and imports them, finds dialogue loops,
cleans up the response texts and lists the NPCs of chosen cells. The window is
vornik, the command line vornik-cli.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vornik)
  # fonts-wine: the windows' face, Wine's Tahoma, loaded from where that package puts it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wine")
endif()
include(CPack)
