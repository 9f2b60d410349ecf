# The Debian package: cpack -G DEB in the build directory makes
# plastedit_<version>_<arch>.deb of everything the project installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plastedit)
set(CPACK_PACKAGE_CONTACT "The plastedit developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "editor of the table of thermophysical properties of reservoir fluids")
set(CPACK_PACKAGE_DESCRIPTION
  "plastedit edits the reference table of thermophysical properties of reservoir
fluids kept in the fixed-width Windows-1251 file plast.bdf, one record per
formation of an oil field, and checks every record against its physical
ranges before the file is written. plastbdf checks, exports to CSV and
imports from CSV such tables from the command line, without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# GPL-3.0-or-later, as Qt Charts, which the editor links, asks; Debian keeps
# the licence's terms in the package's copyright file.
include(GNUInstallDirs)
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/docs/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The dependencies are what dpkg-shlibdeps finds the programs linked with,
# and the toolkit's Russian texts, which the editor loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
include(CPack)
