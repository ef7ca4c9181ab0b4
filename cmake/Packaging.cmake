# What is installed, the Debian package made of it (cpack) and what software centres read of it.

# The project's home on the web, its contact and its reverse-DNS name for software centres. The
# .example domain stands in for the project's own until it has one: change these three together.
set(NUMORA_HOMEPAGE "https://numora.brinwick.example")
set(NUMORA_MAINTAINER "Brinwick Numora developers <developers@numora.brinwick.example>")
set(NUMORA_APP_ID example.brinwick.numora)

# dist/changelog names every release, newest first; the newest must be the project's version. Each
# entry's date goes to the AppStream releases.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog)
numora_read_changelog(${CMAKE_SOURCE_DIR}/dist/changelog ${PROJECT_VERSION} NUMORA_RELEASES changelog_error)
if(changelog_error)
  message(FATAL_ERROR "dist/changelog: ${changelog_error}")
endif()

install(TARGETS numora numora-sim RUNTIME DESTINATION ${NUMORA_INSTALL_PROGRAMDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${NUMORA_INSTALL_DATADIR}
        FILES_MATCHING PATTERN "QIL*.DAT" PATTERN "NUMHELP.DAT" PATTERN "NUMKIDS.DAT")

# The desktop entry starts the program by its full path, which is known only when it is installed
# (cpack installs under /usr, cmake --install under the prefix); the build's copy names the build's
# prefix, for the tests.
set(NUMORA_PROGRAM ${CMAKE_INSTALL_PREFIX}/${NUMORA_INSTALL_PROGRAMDIR}/numora)
configure_file(dist/numora.desktop.in ${CMAKE_BINARY_DIR}/dist/numora.desktop @ONLY)
install(CODE "set(NUMORA_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${NUMORA_INSTALL_PROGRAMDIR}/numora\")
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/numora.desktop.in\" \"${CMAKE_BINARY_DIR}/dist/installed/numora.desktop\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/dist/installed/numora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NUMORA_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
install(FILES assets/icon/numora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(dist/numora.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${NUMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${NUMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog go compressed, without a name or a time in the gzip header, so that
# two builds make the same package.
set(NUMORA_COMPRESSED "")
foreach(source dist/numora.6 dist/numora-sim.6 dist/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/dist/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${CMAKE_BINARY_DIR}/dist/${name}
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/dist/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND NUMORA_COMPRESSED ${CMAKE_BINARY_DIR}/dist/${name}.gz)
endforeach()
add_custom_target(numora_compressed_docs ALL DEPENDS ${NUMORA_COMPRESSED})
install(FILES ${CMAKE_BINARY_DIR}/dist/numora.6.gz ${CMAKE_BINARY_DIR}/dist/numora-sim.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz dist/copyright README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/numora)

set(CPACK_PACKAGE_NAME numora)
set(CPACK_PACKAGE_VENDOR "Brinwick Numora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arithmetic game for children aged 4 to 7")
# Three sentences for a parent, in lines that dpkg and lintian read as they are.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Brinwick Numora is an arithmetic game for children aged 4 to 7 who are\n"
    "learning to count, to put numbers in order, to add, to take away and to read\n"
    "number words. The child picks one of five picture areas with the mouse or a\n"
    "touch screen, and every problem solved at the first try earns a gold coin\n"
    "for a treasure with ranks and badges. It plays with music and speech, needs\n"
    "no network, has no advertising and nothing to buy, and has pages that\n"
    "explain each area to parents and teachers.")
set(CPACK_PACKAGE_CONTACT ${NUMORA_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NUMORA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # libsdl2, libadplug, libpng and the C++ runtime, as linked
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)  # numora --report opens the page with xdg-open
# The programs go stripped; the build keeps them with their debug symbols. (CPack 3.25's numora-dbgsym
# package lists build paths in its md5sums and lacks a copyright file: lintian rejects it.)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)

# The metainfo's screenshots, for the project's website (${NUMORA_HOMEPAGE}/screenshots/).
set(NUMORA_SCREENSHOTS ${CMAKE_BINARY_DIR}/screenshots/menu.png ${CMAKE_BINARY_DIR}/screenshots/penguins.png)
add_custom_command(
  OUTPUT ${NUMORA_SCREENSHOTS}
  COMMAND ${CMAKE_COMMAND} -DSIMULATOR=$<TARGET_FILE:numora-sim> -DASSETS_TOOL=$<TARGET_FILE:numora-assets>
          -DDATA_DIR=${CMAKE_BINARY_DIR}/data -DSCRIPT=${CMAKE_SOURCE_DIR}/dist/screenshots.script
          -DOUTPUT_DIR=${CMAKE_BINARY_DIR}/screenshots -P ${CMAKE_SOURCE_DIR}/cmake/Screenshots.cmake
  DEPENDS numora-sim numora-assets numora_data ${CMAKE_BINARY_DIR}/data/QIL.DAT
          ${CMAKE_SOURCE_DIR}/dist/screenshots.script ${CMAKE_SOURCE_DIR}/cmake/Screenshots.cmake
  COMMENT "Making the screenshots of the AppStream metainfo with the simulator"
  VERBATIM)
add_custom_target(numora_screenshots ALL DEPENDS ${NUMORA_SCREENSHOTS})
