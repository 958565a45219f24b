# The Debian package: `cpack -G DEB` in the build directory (or the `package` target) makes
# korval_VERSION_ARCH.deb of what `cmake --install` installs, its library dependencies computed by
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korval)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen DX cluster terminal for radio amateurs")
set(CPACK_PACKAGE_DESCRIPTION
    "KORVAL follows a DX cluster node through a serial TNC or its built-in network TNC (telnet),\n\
recognises the spots, colours them by what is still needed for DXCC and IOTA, announces them\n\
with tones and Morse code and logs them. kvconv converts an old DXCC database, kvadif fills the\n\
DXCC and IOTA records from ADIF logs.")
set(CPACK_PACKAGE_CONTACT "KORVAL maintainers <korval@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# Builds the package from this build, unpacks it into a scratch root and runs what it holds.
find_program(KORVAL_DPKG dpkg)
find_program(KORVAL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORVAL_DPKG AND KORVAL_DPKG_SHLIBDEPS AND TARGET korval AND TARGET kvadif AND TARGET kvconv)
  add_test(NAME debian_package
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package/check_deb.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(debian_package PROPERTIES TIMEOUT 300)
endif()
