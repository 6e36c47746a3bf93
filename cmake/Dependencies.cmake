# Third-party libraries. Configuring only finds what is there: scripts/bootstrap installs the
# packages and unpacks the Debian sources of libspng and ISA-L into build/_deps.
#
# libspng and ISA-L are compiled in from those sources, and zlib is Debian's static library (on
# Windows mingw's): a batch run is over in a few milliseconds, and loading each shared library at
# start costs a measurable part of them on a virtual machine. Debian ships both only as shared
# libraries, and no libspng at all for mingw-w64. ISA-L, whose inflater checks PNG image data
# about twice as fast as zlib's, is compiled for Linux only; Windows builds check with zlib.

set(KESTROVA_DEPS_DIR "${PROJECT_SOURCE_DIR}/build/_deps"
    CACHE PATH "The unpacked Debian sources of libspng and ISA-L (scripts/bootstrap)")

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

set(_kestrova_spng "${KESTROVA_DEPS_DIR}/libspng")
if(NOT EXISTS "${_kestrova_spng}/spng/spng.c")
  message(FATAL_ERROR "No libspng source in ${_kestrova_spng}; run scripts/bootstrap first")
endif()
enable_language(C)
add_library(kestrova_spng STATIC "${_kestrova_spng}/spng/spng.c")
# Not our code: built with its own defaults, without our warning options, inflating with zlib.
# Position-independent, as the window program and the tests link it too.
target_include_directories(kestrova_spng SYSTEM PUBLIC "${_kestrova_spng}/spng")
target_compile_definitions(kestrova_spng PUBLIC SPNG_STATIC)
set_target_properties(kestrova_spng PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
target_link_libraries(kestrova_spng PUBLIC ZLIB::ZLIB)
if(NOT WIN32)
  target_link_libraries(kestrova_spng PUBLIC m)  # pow, for gamma
endif()

if(NOT WIN32)
  set(_kestrova_isal "${KESTROVA_DEPS_DIR}/libisal")
  if(NOT EXISTS "${_kestrova_isal}/igzip/igzip_inflate.c")
    message(FATAL_ERROR "No ISA-L source in ${_kestrova_isal}; run scripts/bootstrap first")
  endif()
  find_program(KESTROVA_NASM nasm REQUIRED)
  find_program(KESTROVA_MAKE NAMES make gmake REQUIRED)
  # ISA-L's own makefile builds in its source folder, so each build folder builds a copy of its
  # own. Only the inflater and the CRCs are built, position-independent like the rest.
  set(_kestrova_isal_build "${CMAKE_BINARY_DIR}/_deps/libisal")
  set(_kestrova_isal_archive "${_kestrova_isal_build}/bin/isa-l.a")
  file(MAKE_DIRECTORY "${_kestrova_isal_build}")
  add_custom_command(
    OUTPUT "${_kestrova_isal_archive}"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${_kestrova_isal}" "${_kestrova_isal_build}"
    COMMAND "${KESTROVA_MAKE}" -s -j2 -f Makefile.unx "units=igzip crc"
            "CC=${CMAKE_C_COMPILER} -fPIC" "AS=${KESTROVA_NASM}" lib
    WORKING_DIRECTORY "${_kestrova_isal_build}"
    COMMENT "Building ISA-L's inflater and CRCs"
    VERBATIM)
  add_custom_target(kestrova_isal_build DEPENDS "${_kestrova_isal_archive}")
  # Its headers are used as an installed ISA-L lays them out: <isa-l/igzip_lib.h>.
  file(GLOB _kestrova_isal_headers "${_kestrova_isal}/include/*.h")
  file(COPY ${_kestrova_isal_headers} DESTINATION "${CMAKE_BINARY_DIR}/_deps/isal-include/isa-l")
  add_library(kestrova_isal STATIC IMPORTED GLOBAL)
  set_target_properties(kestrova_isal PROPERTIES
    IMPORTED_LOCATION "${_kestrova_isal_archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/_deps/isal-include")
  add_dependencies(kestrova_isal kestrova_isal_build)
endif()
