# What the 32- and 64-bit cross builds with Debian's mingw-w64 share;
# included by mingw-i686.cmake and mingw-x86_64.cmake once they have set
# _triplet.

# Either thread model will do; prefer the one the system links by default.
find_program(CMAKE_C_COMPILER NAMES ${_triplet}-gcc ${_triplet}-gcc-posix ${_triplet}-gcc-win32 REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_triplet}-g++ ${_triplet}-g++-posix ${_triplet}-g++-win32 REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_triplet}-windres REQUIRED)
set(TARVIK_MINGW_OBJDUMP ${_triplet}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime goes inside each image, so the programs need no compiler DLLs
# beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Header-only libraries of the build machine that the program uses.
set(CLI11_DIR "${CMAKE_CURRENT_LIST_DIR}/cli11" CACHE PATH "CLI11 for the cross build")
