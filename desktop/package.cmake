# The Debian package of the installed tree (make package): its dependencies are found by
# dpkg-shlibdeps from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortalis-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vortalis")
set(CPACK_PACKAGE_CONTACT "Les développeurs de Vortalis <dev@vortalis.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level editor of the Vortalis game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop level editor for the tile-based action game Vortalis, in\n"
    "French: paint the levels of a map with the game's tiles, see the rules\n"
    "each level breaks, try a level in the game, and work on maps from the\n"
    "command line with vortalis-map.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A level editor rather than a game: "games" is for packages that ship one in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORTALIS_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own French texts (the buttons of its dialogs) are not a library the programs link.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
