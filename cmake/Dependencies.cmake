# Third-party libraries. libspng ships no CMake package on Debian, only spng.pc.
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
add_library(kestrova_spng INTERFACE)
target_link_libraries(kestrova_spng INTERFACE PkgConfig::SPNG ZLIB::ZLIB)
# ISA-L's inflater validates PNG image data about twice as fast as zlib's; where it is missing
# (the Windows build) zlib does the same checks.
pkg_check_modules(ISAL IMPORTED_TARGET libisal)
