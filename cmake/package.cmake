# The Debian package (make package): /usr, the runtime libraries found by dpkg-shlibdeps,
# gpsd or GeoClue recommended (a receiver to read), and Qt's Wayland platform for a native
# window on phones.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lodrin)
set(CPACK_PACKAGE_VENDOR "The Lodrin developers")
set(CPACK_PACKAGE_CONTACT "The Lodrin developers <lodrin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "GPS logger for Linux desktops and phones")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Lodrin polls the GPS receiver (gpsd, GeoClue, an NMEA device or file, or a\n"
  "simulated walk) at a chosen interval and shows position, altitude and speed,\n"
  "a compass and the distance and direction to a target. Every fix can go to a\n"
  "plain-text track log, whose tracks are exported as KML 2.2 or GPX 1.0 from\n"
  "the program or with lodrin-tracks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/lodrin")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gpsd | geoclue-2.0, qt6-wayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
