# GoogleTest for a cross build. Debian's GoogleTest libraries are built for the build machine, so
# the cross build compiles GoogleTest from Debian's source package (googletest) with the cross
# compiler, giving the targets that find_package(GTest) would.
set(KESTROVA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest source to build")
if(NOT EXISTS "${KESTROVA_GTEST_SOURCE_DIR}/googletest/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest source in ${KESTROVA_GTEST_SOURCE_DIR} (Debian: googletest)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${KESTROVA_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest"
                 EXCLUDE_FROM_ALL SYSTEM)
# GoogleTest's own build names them GTest::gtest and GTest::gtest_main as well.
if(NOT TARGET GTest::gtest_main)
  message(FATAL_ERROR "GoogleTest's build defined no GTest::gtest_main")
endif()

# Listing the test cases of an executable means running it through the emulator. Doing that when
# CTest starts, rather than after each link, keeps the build free of emulator runs.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
