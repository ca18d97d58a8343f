# CLI11 for the cross build. The library is headers only, but the system's
# package points the compiler at /usr/include as a whole, whose C library
# headers must not mix with the cross compiler's own. So only the CLI
# headers are copied into the build folder and used from there.
if(TARGET CLI11::CLI11)
  return()
endif()
find_path(TARVIK_HOST_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include /usr/local/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARVIK_HOST_CLI11_INCLUDE)
  set(CLI11_FOUND FALSE)
  set(CLI11_NOT_FOUND_MESSAGE "CLI/CLI.hpp not found (Debian package libcli11-dev)")
  return()
endif()
set(_cli11_copy "${CMAKE_BINARY_DIR}/cli11-include")
file(COPY "${TARVIK_HOST_CLI11_INCLUDE}/CLI" DESTINATION "${_cli11_copy}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_cli11_copy}"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_cli11_copy}")
set(CLI11_FOUND TRUE)
