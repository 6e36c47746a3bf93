# Third-party libraries: zlib and libspng.
find_package(ZLIB REQUIRED)

# libspng comes from one of three places:
# - an unpacked libspng source, compiled here as a static library. Debian has no libspng for
#   mingw-w64, so the cross build for Windows takes this road by default, with the source that
#   scripts/fetch-spng-source unpacks outside the repository;
# - on Windows, the CMake package of vcpkg's libspng;
# - elsewhere pkg-config (Debian ships no CMake package for libspng, only spng.pc).
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(_kestrova_spng_default "${CMAKE_BINARY_DIR}/_deps/libspng")
endif()
set(KESTROVA_SPNG_SOURCE_DIR "${_kestrova_spng_default}"
    CACHE PATH "Unpacked libspng source to compile instead of using an installed libspng")

if(KESTROVA_SPNG_SOURCE_DIR)
  if(NOT EXISTS "${KESTROVA_SPNG_SOURCE_DIR}/spng/spng.c")
    message(FATAL_ERROR "No libspng source in ${KESTROVA_SPNG_SOURCE_DIR}; run "
                        "scripts/fetch-spng-source ${CMAKE_BINARY_DIR}/_deps first")
  endif()
  enable_language(C)
  add_library(kestrova_spng STATIC "${KESTROVA_SPNG_SOURCE_DIR}/spng/spng.c")
  # Not our code: built with its own defaults, without our warning options. Inflate comes from
  # zlib, not from the miniz that libspng can use instead.
  target_include_directories(kestrova_spng SYSTEM PUBLIC "${KESTROVA_SPNG_SOURCE_DIR}/spng")
  target_compile_definitions(kestrova_spng PUBLIC SPNG_STATIC)
  set_target_properties(kestrova_spng PROPERTIES C_STANDARD 99)
  target_link_libraries(kestrova_spng PUBLIC ZLIB::ZLIB)
  # Fuzz campaigns compile libspng like our own code: coverage then guides the fuzzer into it,
  # and the sanitizers watch its memory accesses and arithmetic.
  if(KESTROVA_FUZZ)
    target_compile_options(kestrova_spng PRIVATE
      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  endif()
elseif(WIN32)
  find_package(SPNG CONFIG REQUIRED)
  add_library(kestrova_spng INTERFACE)
  target_link_libraries(kestrova_spng INTERFACE
    $<IF:$<TARGET_EXISTS:spng::spng>,spng::spng,spng::spng_static> ZLIB::ZLIB)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
  add_library(kestrova_spng INTERFACE)
  target_link_libraries(kestrova_spng INTERFACE PkgConfig::SPNG ZLIB::ZLIB)
  # ISA-L's inflater validates PNG image data about twice as fast as zlib's; where it is missing
  # (the Windows build) zlib does the same checks.
  pkg_check_modules(ISAL IMPORTED_TARGET libisal)
endif()
