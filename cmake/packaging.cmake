# Installing and packaging: `cmake --install build --prefix P` puts the program in P/bin and its
# data in P/share/brasswood (the program finds the data relative to itself); `cpack -G DEB` in
# the build folder makes brasswood_<version>_<arch>.deb.

# The version that --version prints.
target_compile_definitions(bw_app_core PRIVATE BW_VERSION="${PROJECT_VERSION}")

include(GNUInstallDirs)

install(TARGETS brasswood RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brasswood)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/brasswood.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.brasswood.Brasswood.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/brasswood-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME brasswood.png)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/brasswood.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brasswood)
set(CPACK_PACKAGE_VENDOR "Brasswood developers")
# The Maintainer field of the package; set it when building a package to hand out.
set(BW_PACKAGE_MAINTAINER "Brasswood developers <brasswood@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <mail>")
set(CPACK_PACKAGE_CONTACT "${BW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quick-draw arcade cabinet of wood and brass in 3D")
set(CPACK_PACKAGE_DESCRIPTION
    "Drop a coin, press start, wait for the bell, cock and fire: the needle on the dial sweeps \
down from the bell until your shot and freezes on your reaction. Ten rounds a game, one player \
or two, on a 1970s electro-mechanical cabinet in real-time 3D.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brasswood)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 and libepoxy load OpenGL at run time, so no linked library names it; the dialog and the
# records draw their text with the DejaVu fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
