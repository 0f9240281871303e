# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, which
# std::thread and Qt need). WINDOWS_ROOTS lists the prefixes of the libraries built for
# Windows (Qt, Expat, OpenSSL); only they and the compiler's own folder are searched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WINDOWS_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${WINDOWS_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${WINDOWS_TRIPLE} ${WINDOWS_ROOTS})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WINDOWS_ROOTS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
