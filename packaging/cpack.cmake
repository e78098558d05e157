# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The Debian package of the three games: `cpack -G DEB` in the build folder makes
# arcade-trio_<version>_<arch>.deb, with the programs in /usr/games as Debian's policy asks.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arcade-trio)
set(CPACK_PACKAGE_VENDOR "The Arcade Trio developers")
set(CPACK_PACKAGE_CONTACT "${ARCADE_TRIO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three small arcade games about gravity")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# One package made of the components meant for it (see CMakeLists.txt beside this file).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL deb_programs data deb_docs)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ARCADE_TRIO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Three little games for the Linux desktop, each a program of its own, with
a man page, a desktop entry and icons.

orbitshot: charge and fire shots that curve around four planets into a
target before the countdown runs out.

wellfight: dogfight seven enemy ships in an arena of sixteen gravity wells
and push them out of it with your shots.

lander: bring a small round craft down between two walls onto the floor,
slowly and upright.]])

# cpack reads this file before it packs: unless the builder names a time of its own, every file
# in the package carries the release's date.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} @ONLY CONTENT [[
# Made by CMake from packaging/cpack.cmake.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} @ARCADE_TRIO_SOURCE_DATE_EPOCH@)
endif()
]])

# The ar members of the package get the same mode under any umask (see the script).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/deb_member_modes.cmake)

include(CPack)

# The source release is scripts/release-tarball.sh's: the tracked files and nothing else. CPack's
# source package would pack the whole source folder, build folders and all, so its target is not
# offered: CMake makes package_source only when the build folder holds this file.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
