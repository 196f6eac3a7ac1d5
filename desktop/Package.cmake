# The desktop's Debian package (make package): the game laid out as Debian's games are,
# with a launcher that gives each player a folder of their own, a menu entry, icons,
# AppStream metadata and a manual page. Included from the top-level CMakeLists.txt.

set(STEPFALL_MAINTAINERS_NAME "Seed 92a658d8 maintainers")
set(STEPFALL_MAINTAINERS
    "${STEPFALL_MAINTAINERS_NAME} <maintainers@users.noreply.c-seed-92a658d8.example>")
set(STEPFALL_RELEASE_DATE 2026-12-16)
set(STEPFALL_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 08:00:00 +0000")
# Software centres know the game by this name; it must never change once published.
set(STEPFALL_APP_ID example.c_seed_92a658d8.stepfall)
# Where desktop/screenshot.png is published for software centres.
set(STEPFALL_SCREENSHOT_URL "https://c-seed-92a658d8.example/stepfall/screenshot.png"
    CACHE STRING "Address of the published screenshot named in the AppStream metadata")

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE STEPFALL_DEB_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# What make package builds.
set(STEPFALL_DEB_FILE
    ${PROJECT_BINARY_DIR}/stepfall_${PROJECT_VERSION}_${STEPFALL_DEB_ARCHITECTURE}.deb)

set(STEPFALL_PACKAGE_FILES ${PROJECT_BINARY_DIR}/desktop)
set(STEPFALL_METAINFO ${STEPFALL_PACKAGE_FILES}/${STEPFALL_APP_ID}.metainfo.xml)
configure_file(desktop/stepfall.metainfo.xml.in ${STEPFALL_METAINFO} @ONLY)
configure_file(desktop/copyright.in ${STEPFALL_PACKAGE_FILES}/copyright @ONLY)

# Debian keeps manual pages and changelogs compressed, without a time stamp in them so that
# the same sources give the same package.
set(STEPFALL_COMPRESSED_DOCS)
foreach(document stepfall.6 changelog)
  configure_file(desktop/${document}.in ${STEPFALL_PACKAGE_FILES}/${document} @ONLY)
  set(compressed ${STEPFALL_PACKAGE_FILES}/${document}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9n -c ${STEPFALL_PACKAGE_FILES}/${document} > ${compressed}
    DEPENDS ${STEPFALL_PACKAGE_FILES}/${document})
  list(APPEND STEPFALL_COMPRESSED_DOCS ${compressed})
endforeach()
add_custom_target(stepfall_package_docs ALL DEPENDS ${STEPFALL_COMPRESSED_DOCS})

install(PROGRAMS desktop/stepfall DESTINATION games)
install(TARGETS stepfall RUNTIME DESTINATION lib/games/stepfall)
install(DIRECTORY Images/ DESTINATION share/games/stepfall/Images)
install(DIRECTORY Sounds/ DESTINATION share/games/stepfall/Sounds)
install(FILES desktop/stepfall.desktop DESTINATION share/applications)
file(GLOB STEPFALL_ICON_SIZES RELATIVE ${PROJECT_SOURCE_DIR}/desktop/icons
     ${PROJECT_SOURCE_DIR}/desktop/icons/*)
foreach(size ${STEPFALL_ICON_SIZES})
  install(FILES desktop/icons/${size}/stepfall.png DESTINATION share/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${STEPFALL_METAINFO} DESTINATION share/metainfo)
install(FILES ${STEPFALL_PACKAGE_FILES}/stepfall.6.gz DESTINATION share/man/man6)
install(FILES ${STEPFALL_PACKAGE_FILES}/copyright ${STEPFALL_PACKAGE_FILES}/changelog.gz
        DESTINATION share/doc/stepfall)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stepfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of hopping across sinking platforms")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Hop from platform to platform toward the exit portal at the top right while\n"
    "the platforms sink, vanish and come back, bonuses move about and, from level\n"
    "6, enemies give chase. Standing on a vanished platform or meeting an enemy\n"
    "costs a life.\n"
    "\n"
    "Fifteen levels on boards that grow in three steps, and a table of the ten\n"
    "best scores for each player. Made for a 320x240 handheld console and played\n"
    "here with the arrow keys, space and Escape, in a window three times larger,\n"
    "with soft sound effects that the M key turns off and on.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${STEPFALL_MAINTAINERS})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${STEPFALL_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are the packages that hold the program's shared libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
