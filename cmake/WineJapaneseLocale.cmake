# The Windows tests run under Wine as on a Japanese Windows, whose ANSI code page is 932. Wine
# takes the code page from the Unix locale, and maps file names with Japanese characters only
# when that locale exists; it is compiled into the build folder, so the system stays as it is.
set(_kestrova_locales "${CMAKE_BINARY_DIR}/_deps/locale")
if(NOT EXISTS "${_kestrova_locales}/ja_JP.UTF-8/LC_CTYPE")
  find_program(KESTROVA_LOCALEDEF localedef REQUIRED)
  file(MAKE_DIRECTORY "${_kestrova_locales}")
  execute_process(
    COMMAND ${KESTROVA_LOCALEDEF} -i ja_JP -f UTF-8 "${_kestrova_locales}/ja_JP.UTF-8"
    OUTPUT_QUIET ERROR_VARIABLE _kestrova_localedef_errors)
  if(NOT EXISTS "${_kestrova_locales}/ja_JP.UTF-8/LC_CTYPE")
    message(FATAL_ERROR "Cannot compile the ja_JP.UTF-8 locale for the Wine tests (Debian: "
                        "locales): ${_kestrova_localedef_errors}")
  endif()
endif()
# Test targets created from here on take this as their CROSSCOMPILING_EMULATOR.
find_program(KESTROVA_ENV env REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${KESTROVA_ENV} LOCPATH=${_kestrova_locales} LC_ALL=ja_JP.UTF-8 ${CMAKE_CROSSCOMPILING_EMULATOR})
