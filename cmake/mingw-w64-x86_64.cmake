# Cross-compiles Kestrova (kestrova.exe with its Win32 window, kestrova.com) and its tests for
# 64-bit Windows with Debian's mingw-w64 (posix thread model, for std::thread and std::mutex), and
# runs the results under Wine:
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_kestrova_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_kestrova_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kestrova_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_kestrova_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_kestrova_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything links statically, so the executables need only the DLLs that Windows itself has.
# The PE header gets no link time, so that linking the same sources again gives the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# Tests and test discovery run the executables through Wine.
find_program(KESTROVA_WINE wine)
if(KESTROVA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTROVA_WINE})
endif()
