# The Debian package, built by CPack from the installed tree: `make package` (or
# `cmake --build build --target package`) leaves build/zorvkonf_<version>_<arch>.deb.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zorvkonf")
set(CPACK_PACKAGE_VENDOR "ZorvKonf")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Zespół ZorvKonf <zorvkonf@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration editor of Zorv")
# Lines of at most 79 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "ZorvKonf edits the commands that Zorv, a background automation program, runs
and Zorv's global configuration, keeps them in the data file zorv.dat and asks
the running Zorv to reload after every save. Keys and key macros are picked by
pressing them while Zorv reports them. The package also holds zorvdat, the
command-line companion (show, check, normalize, backups, reload), and
zorv-stub, a stand-in Zorv for demos. The user interface is in Polish.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zorvkonf.example.org")
# The libraries the programs link (the Qt 6 runtime among them) become dependencies through
# dpkg-shlibdeps; the Polish texts of Qt's own dialogs are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")

include(CPack)
