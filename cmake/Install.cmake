# What `cmake --install BUILD --prefix DIR` puts where.
#
# Linux, as Debian lays a desktop tool out: bin/kestrova; the window program, a helper that only
# kestrova starts, in libexec/kestrova/ (KESTROVA_INSTALL_HELPERDIR, where kestrova looks for it
# when it is not beside it); share/applications, share/icons/hicolor and share/man/man1 (see
# data/CMakeLists.txt); the README and the copyright file (packaging/copyright, Kestrova's own
# terms and the licences of the libraries compiled in) in share/doc/kestrova.
#
# Windows, as a folder to unzip anywhere: kestrova.exe and kestrova.com, the README and the
# copyright file as COPYRIGHT.txt.
if(WIN32)
  set(_bin .)
  set(_doc .)
  set(_copyright COPYRIGHT.txt)
else()
  set(_bin "${CMAKE_INSTALL_BINDIR}")
  set(_doc "${CMAKE_INSTALL_DATAROOTDIR}/doc/kestrova")
  set(_copyright copyright)
endif()

install(TARGETS kestrova RUNTIME DESTINATION "${_bin}")
if(TARGET kestrova_window)
  install(TARGETS kestrova_window RUNTIME DESTINATION "${KESTROVA_INSTALL_HELPERDIR}")
endif()
if(TARGET kestrova_console)
  install(TARGETS kestrova_console RUNTIME DESTINATION "${_bin}")
endif()
install(FILES README.md DESTINATION "${_doc}")
install(FILES packaging/copyright DESTINATION "${_doc}" RENAME "${_copyright}")
