# Cross build of the Windows executables (64 bit) with Debian's mingw-w64:
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
# The posix thread variant: GoogleTest needs std::mutex, which the win32
# variant lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUARVENIK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUARVENIK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARVENIK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARVENIK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUARVENIK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in statically: the executables need no DLL beyond
# those that come with Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The test programs run under wine; cmake/windows.cmake sets the prefix
# and the environment around it.
find_program(QUARVENIK_WINE NAMES wine wine64)
