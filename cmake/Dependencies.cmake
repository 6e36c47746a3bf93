# Third-party libraries. Configuring only finds what is installed: scripts/bootstrap installs the
# packages, and scripts/test-windows unpacks the libspng source that the Windows build compiles.
#
# Linux: Debian's shared zlib, libspng and ISA-L, found through pkg-config.
# Windows (cross-built with mingw-w64): mingw's static zlib, and libspng compiled from the source
#   in KESTROVA_SPNG_SOURCE_DIR, since Debian ships no libspng for mingw-w64. There is no ISA-L:
#   zlib's inflater checks PNG image data there.

find_package(ZLIB REQUIRED)

if(WIN32)
  set(KESTROVA_SPNG_SOURCE_DIR "${CMAKE_BINARY_DIR}/_deps/libspng"
      CACHE PATH "Unpacked libspng source that the Windows build compiles")
  if(NOT EXISTS "${KESTROVA_SPNG_SOURCE_DIR}/spng/spng.c")
    message(FATAL_ERROR "No libspng source in ${KESTROVA_SPNG_SOURCE_DIR}; run "
                        "scripts/fetch-debian-source libspng ${CMAKE_BINARY_DIR}/_deps first")
  endif()
  enable_language(C)
  add_library(kestrova_spng STATIC "${KESTROVA_SPNG_SOURCE_DIR}/spng/spng.c")
  # Not our code: built with its own defaults, without our warning options, inflating with zlib.
  target_include_directories(kestrova_spng SYSTEM PUBLIC "${KESTROVA_SPNG_SOURCE_DIR}/spng")
  target_compile_definitions(kestrova_spng PUBLIC SPNG_STATIC)
  set_target_properties(kestrova_spng PROPERTIES C_STANDARD 99)
  target_link_libraries(kestrova_spng PUBLIC ZLIB::ZLIB)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
  pkg_check_modules(ISAL REQUIRED IMPORTED_TARGET libisal)
  add_library(kestrova_spng INTERFACE)
  target_link_libraries(kestrova_spng INTERFACE PkgConfig::SPNG ZLIB::ZLIB)
  add_library(kestrova_isal INTERFACE)
  target_link_libraries(kestrova_isal INTERFACE PkgConfig::ISAL)
endif()
