# The Debian package of the four programs: `cpack -G DEB` in an optimised build folder (scripts/package)
# makes chronell_<version>_<arch>.deb. Its dependencies are read off the programs' libraries
# (dpkg-shlibdeps), so they follow whatever the build linked; libcurl and libsecret, which the sync
# opens only when it first needs them, are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chronell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Chronell developers")
set(CPACK_PACKAGE_CONTACT "Chronell developers <chronell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "time tracker for freelancers and small offices")
set(CPACK_PACKAGE_DESCRIPTION
    "Chronell tracks working time for clients, jobs and tasks with hourly rates, surcharges,\n\
deductions, rounding rules and budgets, and reports it as CSV or PDF with exact money\n\
arithmetic. The package holds the desktop program, its command-line companion, the tray\n\
helper with quick commands and the desktop widget of recent records.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libsecret-1-0, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
# Installed files belong to root and are readable by all, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# What every Debian package carries beside its programs: the copyright and a compressed changelog
# (compressed without a time stamp, so that builds of the same sources are the same).
set(package_docs ${CMAKE_INSTALL_DATADIR}/doc/chronell)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/resources/package/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/package/changelog VERBATIM)
add_custom_target(chronell_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/resources/package/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${package_docs})
