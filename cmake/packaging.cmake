# Installing and packaging: `cmake --install build --prefix P` puts the program where Debian
# puts games, in P/games, and its data in P/share/games/brasswood (the program finds the data
# relative to itself); `cpack -G DEB` in the build folder makes brasswood_<version>_<arch>.deb.

# The version that --version prints.
target_compile_definitions(bw_app_core PRIVATE BW_VERSION="${PROJECT_VERSION}")

include(GNUInstallDirs)

# Where a game and its data go; settings/data_folder.cpp looks for ../share/games/brasswood.
set(BW_INSTALL_GAMEDIR games)
set(BW_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/brasswood)
set(BW_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/brasswood)

# The Maintainer of the package and of its changelog; set it when building a package to hand
# out.
set(BW_PACKAGE_MAINTAINER "Brasswood developers <brasswood@example.org>"
    CACHE STRING "Maintainer of the Debian package: name <mail>")

# The package's changelog (from the metainfo's releases) and the manual page, compressed as
# Debian wants them. They are made with the program, so that a build of the program alone
# is enough for `cpack`.
set(BW_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(BW_METAINFO ${PROJECT_SOURCE_DIR}/packaging/io.github.brasswood.Brasswood.metainfo.xml)
set(BW_MANUAL_PAGE ${BW_PACKAGING_DIR}/brasswood.6)
configure_file(${PROJECT_SOURCE_DIR}/packaging/brasswood.6.in ${BW_MANUAL_PAGE} @ONLY)
add_custom_command(
    OUTPUT ${BW_PACKAGING_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -DMETAINFO=${BW_METAINFO} -DVERSION=${PROJECT_VERSION}
            "-DMAINTAINER=${BW_PACKAGE_MAINTAINER}" -DOUTPUT=${BW_PACKAGING_DIR}/changelog.gz
            -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    DEPENDS ${BW_METAINFO} ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMENT "Writing the package's changelog"
    VERBATIM)
add_custom_command(
    OUTPUT ${BW_PACKAGING_DIR}/brasswood.6.gz
    COMMAND gzip -9n -f -k ${BW_MANUAL_PAGE}
    DEPENDS ${BW_MANUAL_PAGE}
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(brasswood_package_docs ALL
                  DEPENDS ${BW_PACKAGING_DIR}/changelog.gz ${BW_PACKAGING_DIR}/brasswood.6.gz)
add_dependencies(brasswood brasswood_package_docs)

install(TARGETS brasswood RUNTIME DESTINATION ${BW_INSTALL_GAMEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${BW_INSTALL_GAMEDATADIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/brasswood.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BW_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/brasswood-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME brasswood.png)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/brasswood.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${BW_PACKAGING_DIR}/changelog.gz
        DESTINATION ${BW_INSTALL_DOCDIR})
install(FILES ${BW_PACKAGING_DIR}/brasswood.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The cabinet's boot into the game, disabled until its builder enables it (docs/cabinet.md).
# Debian 12 keeps system units in /lib/systemd/system.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/brasswood-cabinet.service
        DESTINATION /lib/systemd/system)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brasswood)
set(CPACK_PACKAGE_VENDOR "Brasswood developers")
set(CPACK_PACKAGE_CONTACT "${BW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quick-draw arcade cabinet of wood and brass in 3D")
# Debian shows the description as it stands: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Drop a coin, press start, wait for the bell, cock and fire: the needle on the
dial sweeps down from the bell until your shot and freezes on your reaction.
Ten rounds a game, one player or two, on a 1970s electro-mechanical cabinet in
real-time 3D.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brasswood)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 and libepoxy load OpenGL at run time, so no linked library names it: desktop OpenGL
# through GLX (libgl1), and OpenGL ES through EGL (libegl1, libgles2), the only way on a board
# without X. The dialog and the records draw their text with the DejaVu fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgles2, fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's package is for the architecture its toolchain file names (BW_DEBIAN_ARCHITECTURE,
# arm64 in cmake/toolchain-arm64.cmake), not the building machine's.
if(BW_DEBIAN_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BW_DEBIAN_ARCHITECTURE})
endif()
include(CPack)
