# The Debian package (scripts/package): cpack -G DEB over what `cmake --install` puts in /usr.
# The library dependencies come from dpkg-shlibdeps over the two programs (the Qt 6 libraries the
# window links, the C++ runtime); the Qt platform plugins are needed besides for the window to show.
set(CPACK_PACKAGE_NAME vornik)
set(CPACK_PACKAGE_VENDOR "The Vornik developers")
set(CPACK_PACKAGE_CONTACT "${VORNIK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "parser and few-purpose editor for Morrowind data files")
# No line may begin with a dot: in the control file that would be a control statement.
set(CPACK_PACKAGE_DESCRIPTION "Vornik reads one data file of The Elder Scrolls III: Morrowind (a master,
plugin, saved game or module, or an OpenMW content file) and writes it back.
It exports the dialogue responses to a text file and imports them, finds
dialogue loops, cleans up the response texts and lists the NPCs of chosen
cells. The window is vornik, the command line vornik-cli.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool for the game's data files, not a game; its desktop entry is under Development.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The completion of vornik-cli is installed where bash-completion loads it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vornik)
  # fonts-wine: the windows' face, Wine's Tahoma, loaded from where that package puts it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wine")
endif()
include(CPack)
