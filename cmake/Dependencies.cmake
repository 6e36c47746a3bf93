# Third-party libraries: zlib, libspng, and ISA-L where present.

# On Linux the executables carry their own zlib and libspng: a batch run of a few files is over
# in a few milliseconds, and on virtual machines mapping and relocating each further shared
# library at start costs a measurable part of them. Debian's zlib1g-dev ships a static zlib
# built position-independent, so the window can take it too.
if(NOT WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

# libspng comes from one of three places:
# - an unpacked libspng source, compiled here as a static library. Debian ships libspng only as a
#   shared library, and none for mingw-w64, so Linux builds and the cross build for Windows take
#   this road by default, with the source of the installed libspng-dev's version that
#   scripts/fetch-debian-source unpacks into the build folder (run here when it is missing;
#   should it fail, Linux builds fall back to the shared libspng);
# - on Windows, the CMake package of vcpkg's libspng;
# - elsewhere pkg-config (Debian ships no CMake package for libspng, only spng.pc).
if((CMAKE_CROSSCOMPILING AND WIN32) OR NOT WIN32)
  set(_kestrova_spng_default "${CMAKE_BINARY_DIR}/_deps/libspng")
  if(NOT EXISTS "${_kestrova_spng_default}/spng/spng.c")
    execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-debian-source" libspng
                            "${CMAKE_BINARY_DIR}/_deps"
                    RESULT_VARIABLE _kestrova_fetch_result)
    if(NOT _kestrova_fetch_result EQUAL 0 AND NOT WIN32)
      message(WARNING "No libspng source could be fetched; linking the shared libspng instead")
      unset(_kestrova_spng_default)
    endif()
  endif()
endif()
set(KESTROVA_SPNG_SOURCE_DIR "${_kestrova_spng_default}"
    CACHE PATH "Unpacked libspng source to compile instead of using an installed libspng")

if(KESTROVA_SPNG_SOURCE_DIR)
  if(NOT EXISTS "${KESTROVA_SPNG_SOURCE_DIR}/spng/spng.c")
    message(FATAL_ERROR "No libspng source in ${KESTROVA_SPNG_SOURCE_DIR}; run "
                        "scripts/fetch-debian-source libspng ${CMAKE_BINARY_DIR}/_deps first")
  endif()
  enable_language(C)
  add_library(kestrova_spng STATIC "${KESTROVA_SPNG_SOURCE_DIR}/spng/spng.c")
  # Not our code: built with its own defaults, without our warning options. Inflate comes from
  # zlib, not from the miniz that libspng can use instead.
  target_include_directories(kestrova_spng SYSTEM PUBLIC "${KESTROVA_SPNG_SOURCE_DIR}/spng")
  target_compile_definitions(kestrova_spng PUBLIC SPNG_STATIC)
  set_target_properties(kestrova_spng PROPERTIES C_STANDARD 99)
  target_link_libraries(kestrova_spng PUBLIC ZLIB::ZLIB)
  if(NOT WIN32)
    target_link_libraries(kestrova_spng PUBLIC m)  # pow, for gamma
  endif()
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
endif()

# ISA-L's inflater validates PNG image data about twice as fast as zlib's; where it is missing
# (the Windows build) zlib does the same checks. Linux builds compile it in, from the Debian
# source package of the installed libisal-dev's version, with ISA-L's own makefile (its
# assembly needs nasm): loading the shared library at start costs a small batch run about 0.8 ms
# on a virtual machine. Without the source or nasm, the shared library is linked instead.
# The target kestrova_isal stands for either; KESTROVA_HAVE_ISAL says whether there is one.
set(KESTROVA_HAVE_ISAL OFF)
if(NOT WIN32)
  find_program(KESTROVA_NASM nasm)
  find_program(KESTROVA_MAKE NAMES make gmake)
  set(_kestrova_isal_source "${CMAKE_BINARY_DIR}/_deps/libisal")
  if(NOT KESTROVA_NASM OR NOT KESTROVA_MAKE)
    message(WARNING "ISA-L is not compiled in without nasm and make; linking the shared libisal")
  elseif(NOT EXISTS "${_kestrova_isal_source}/igzip/igzip_inflate.c")
    execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-debian-source" libisal
                            "${CMAKE_BINARY_DIR}/_deps"
                    RESULT_VARIABLE _kestrova_fetch_result)
    if(NOT _kestrova_fetch_result EQUAL 0)
      message(WARNING "No ISA-L source could be fetched; linking the shared libisal instead")
    endif()
  endif()
  if(KESTROVA_NASM AND KESTROVA_MAKE AND EXISTS "${_kestrova_isal_source}/igzip/igzip_inflate.c")
    # Only the inflater and the CRCs are built. The C objects are position-independent, as the
    # assembly is, since the window links the core too.
    set(_kestrova_isal_archive "${_kestrova_isal_source}/bin/isa-l.a")
    add_custom_command(
      OUTPUT "${_kestrova_isal_archive}"
      COMMAND "${KESTROVA_MAKE}" -s -j2 -f Makefile.unx "units=igzip crc"
              "CC=${CMAKE_C_COMPILER} -fPIC" "AS=${KESTROVA_NASM}" lib
      WORKING_DIRECTORY "${_kestrova_isal_source}"
      COMMENT "Building ISA-L's inflater and CRCs"
      VERBATIM)
    add_custom_target(kestrova_isal_build DEPENDS "${_kestrova_isal_archive}")
    # Its headers are used as an installed ISA-L lays them out: <isa-l/igzip_lib.h>.
    file(GLOB _kestrova_isal_headers "${_kestrova_isal_source}/include/*.h")
    file(COPY ${_kestrova_isal_headers}
         DESTINATION "${CMAKE_BINARY_DIR}/_deps/isal-include/isa-l")
    add_library(kestrova_isal STATIC IMPORTED GLOBAL)
    set_target_properties(kestrova_isal PROPERTIES
      IMPORTED_LOCATION "${_kestrova_isal_archive}"
      INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/_deps/isal-include")
    add_dependencies(kestrova_isal kestrova_isal_build)
    set(KESTROVA_HAVE_ISAL ON)
    set(_kestrova_isal_static ON)
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ISAL IMPORTED_TARGET GLOBAL libisal)
    if(ISAL_FOUND)
      add_library(kestrova_isal INTERFACE)
      target_link_libraries(kestrova_isal INTERFACE PkgConfig::ISAL)
      set(KESTROVA_HAVE_ISAL ON)
    endif()
  endif()
endif()

# Whether every library the batch executable takes is compiled in or static, so that the
# executable itself can be linked statically (see src/app).
set(KESTROVA_STATIC_DEPENDENCIES OFF)
if(NOT WIN32 AND KESTROVA_SPNG_SOURCE_DIR AND (NOT KESTROVA_HAVE_ISAL OR _kestrova_isal_static))
  set(KESTROVA_STATIC_DEPENDENCIES ON)
endif()
