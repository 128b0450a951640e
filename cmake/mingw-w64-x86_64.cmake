# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which GoogleTest needs). Tests run under Wine when it is there.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ and GCC run-time libraries are linked in, so that the .exe files
# run on a Windows machine (and under Wine) without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The same for the library's DLL: it needs only the system's DLLs.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# No Windows GoogleTest is packaged: build it from the sources that
# Debian's googletest package ships.
set(MAZE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")

# Run the test programs under Wine, in a prefix of the build's own.
find_program(MAZE_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/bin NO_CMAKE_FIND_ROOT_PATH)
if(MAZE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all ${MAZE_WINE})
endif()
