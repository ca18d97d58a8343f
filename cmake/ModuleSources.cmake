# The module's sources and build-date definitions, for every build of it:
# the Linux library and plug-in, the Windows DLL and the web page.
#   tarvik_module_sources(<variable> <source root>)   every module .cpp
# TARVIK_MODULE_DEFINITIONS: the build date as the module reads it (needs
# cmake/BuildDate.cmake first).
function(tarvik_module_sources out root)
  file(GLOB _sources CONFIGURE_DEPENDS
    ${root}/module/*.cpp
    ${root}/storage/*.cpp
    ${root}/text/*.cpp
    ${root}/geometry/*.cpp
    ${root}/display/*.cpp)
  set(${out} ${_sources} PARENT_SCOPE)
endfunction()

set(TARVIK_MODULE_DEFINITIONS
  TARVIK_BUILD_YEAR=${TARVIK_BUILD_YEAR} TARVIK_BUILD_MONTH=${TARVIK_BUILD_MONTH}
  TARVIK_BUILD_DAY=${TARVIK_BUILD_DAY} "TARVIK_MODULE_DATE=\"${TARVIK_MODULE_DATE}\"")
