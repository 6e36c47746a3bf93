# Third-party libraries.
find_package(ZLIB REQUIRED)

# libspng: on Linux the system's (Debian ships no CMake package for it, only spng.pc). Debian has
# no libspng for mingw-w64, so the Windows build compiles spng.c from libspng's source package,
# which scripts/fetch-spng-source unpacks outside the repository.
if(WIN32)
  set(KESTROVA_SPNG_SOURCE_DIR "${CMAKE_BINARY_DIR}/_deps/libspng"
      CACHE PATH "Unpacked libspng source to build statically")
  if(NOT EXISTS "${KESTROVA_SPNG_SOURCE_DIR}/spng/spng.c")
    message(FATAL_ERROR "No libspng source in ${KESTROVA_SPNG_SOURCE_DIR}; run "
                        "scripts/fetch-spng-source ${CMAKE_BINARY_DIR}/_deps first")
  endif()
  enable_language(C)
  add_library(kestrova_spng STATIC "${KESTROVA_SPNG_SOURCE_DIR}/spng/spng.c")
  # Not our code: built with its own defaults, without our warning options. Inflate comes from
  # zlib, not from the bundled miniz.
  target_include_directories(kestrova_spng SYSTEM PUBLIC "${KESTROVA_SPNG_SOURCE_DIR}/spng")
  target_compile_definitions(kestrova_spng PUBLIC SPNG_STATIC)
  set_target_properties(kestrova_spng PROPERTIES C_STANDARD 99)
  target_link_libraries(kestrova_spng PUBLIC ZLIB::ZLIB)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
  add_library(kestrova_spng INTERFACE)
  target_link_libraries(kestrova_spng INTERFACE PkgConfig::SPNG ZLIB::ZLIB)
endif()
