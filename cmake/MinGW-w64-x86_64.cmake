# Cross-compiles for Windows x64 with Debian's MinGW-w64 (posix threading model) against the
# system's JUCE. The framework's juceaide is imported by absolute path and runs on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NOVU_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${NOVU_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NOVU_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${NOVU_MINGW_TRIPLET}-windres)

# Libraries built for the target (libpng, libjpeg-turbo) live under NOVU_WINDOWS_DEPS_PREFIX.
set(CMAKE_FIND_ROOT_PATH /usr/${NOVU_MINGW_TRIPLET} ${NOVU_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The framework's CMake package is host data (it describes sources, not target binaries).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(NOVU_JUCE_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5)
set(JUCE_DIR ${NOVU_JUCE_CMAKE_DIR})
