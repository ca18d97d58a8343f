# The plug-in as the host loads it: TarvikMFD.dll for 32-bit Windows (the
# host's 2016 and 2024 releases) and for 64-bit Windows (its 2024 release),
# built for the host's own binary interface (the Microsoft C++ ABI) with clang,
# lld-link, llvm-dlltool and llvm-rc. It links no C or C++ runtime: the host's
# interface comes from an import library of orbiter.exe made from the host's
# list of names, the C functions from msvcrt.dll, and the lookup of its own
# exports from kernel32.dll. This build's own compilers (mingw) make the
# stand-in host; the DLL's commands are spelled out here.
find_program(TARVIK_CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(TARVIK_LLD_LINK NAMES lld-link lld-link-14 REQUIRED)
find_program(TARVIK_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
find_program(TARVIK_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)

include(cmake/ModuleSources.cmake)
tarvik_module_sources(TARVIK_DLL_SOURCES ${CMAKE_SOURCE_DIR})

# tarvik_windows_dll(name TARGET triple MACHINE x86 DLLTOOL_MACHINE i386
#                    HOST_NAMES file.def OUTPUT path [FLAGS extra compiler flags]
#                    [SOURCES files] [RESOURCES file.rc])
# Without SOURCES and RESOURCES: Tarvik's, with windows/TarvikMFD.rc.
function(tarvik_windows_dll name)
  cmake_parse_arguments(DLL "" "TARGET;MACHINE;DLLTOOL_MACHINE;HOST_NAMES;OUTPUT;RESOURCES" "FLAGS;SOURCES" ${ARGN})
  if(NOT DLL_SOURCES)
    set(DLL_SOURCES ${TARVIK_DLL_SOURCES})
  endif()
  if(NOT DLL_RESOURCES)
    set(DLL_RESOURCES ${CMAKE_SOURCE_DIR}/windows/TarvikMFD.rc)
  endif()
  get_filename_component(_resource_name ${DLL_RESOURCES} NAME_WE)
  set(_work ${CMAKE_BINARY_DIR}/${name})
  list(TRANSFORM TARVIK_MODULE_DEFINITIONS PREPEND -D OUTPUT_VARIABLE _definitions)
  file(MAKE_DIRECTORY ${_work})
  set(_flags
    --target=${DLL_TARGET} -std=c++17 -O2 -Wall -Wextra -Werror=global-constructors -Werror=exit-time-destructors
    # No exceptions; run-time type information stays: the host casts each
    # instance to MFD2 and draws nothing when the cast fails.
    -fno-exceptions -frtti
    # Statics that need no lock: the host calls on one thread only, and the
    # lock would need the C runtime.
    -fno-threadsafe-statics
    # Doubles rounded at every step, in SSE registers, as on every other build.
    -msse2
    -ffunction-sections -fdata-sections
    -nostdlibinc -isystem ${CMAKE_SOURCE_DIR}/windows/crt -I${CMAKE_SOURCE_DIR}
    ${_definitions} ${DLL_FLAGS})

  set(_objects "")
  foreach(_source ${DLL_SOURCES})
    file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR} ${_source})
    string(REPLACE "/" "_" _stem "${_relative}")
    set(_object ${_work}/${_stem}.obj)
    add_custom_command(OUTPUT ${_object}
      COMMAND ${TARVIK_CLANGXX} ${_flags} -MD -MF ${_object}.d -c ${_source} -o ${_object}
      DEPENDS ${_source} DEPFILE ${_object}.d
      COMMENT "Compiling ${_relative} for ${DLL_TARGET}" VERBATIM)
    list(APPEND _objects ${_object})
  endforeach()

  set(_orbiter_lib ${_work}/orbiter.lib)
  set(_msvcrt_lib ${_work}/msvcrt.lib)
  set(_kernel32_lib ${_work}/kernel32.lib)
  add_custom_command(OUTPUT ${_orbiter_lib}
    COMMAND ${TARVIK_DLLTOOL} -m ${DLL_DLLTOOL_MACHINE} -d ${DLL_HOST_NAMES} -l ${_orbiter_lib}
    DEPENDS ${DLL_HOST_NAMES} VERBATIM)
  add_custom_command(OUTPUT ${_msvcrt_lib}
    COMMAND ${TARVIK_DLLTOOL} -m ${DLL_DLLTOOL_MACHINE} -d ${CMAKE_SOURCE_DIR}/windows/msvcrt.def -l ${_msvcrt_lib}
    DEPENDS ${CMAKE_SOURCE_DIR}/windows/msvcrt.def VERBATIM)
  # kernel32's functions are stdcall: on 32 bits the DLL refers to them as
  # NAME@N, and -k makes the import names the plain ones; 64 bits have one
  # calling convention and no @N.
  set(_kernel32_def ${CMAKE_SOURCE_DIR}/windows/kernel32.def)
  if(DLL_MACHINE STREQUAL "x64")
    file(READ ${_kernel32_def} _text)
    string(REGEX REPLACE "@[0-9]+" "" _text "${_text}")
    set(_kernel32_def ${_work}/kernel32.def)
    file(WRITE ${_kernel32_def} "${_text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/windows/kernel32.def)
  endif()
  add_custom_command(OUTPUT ${_kernel32_lib}
    COMMAND ${TARVIK_DLLTOOL} -m ${DLL_DLLTOOL_MACHINE} -k -d ${_kernel32_def} -l ${_kernel32_lib}
    DEPENDS ${_kernel32_def} VERBATIM)

  set(_resources ${_work}/${_resource_name}.res)
  # "--" ends the options: llvm-rc would read a path such as /check/... as
  # its /C option followed by "heck/...".
  add_custom_command(OUTPUT ${_resources}
    COMMAND ${TARVIK_LLVM_RC} /FO ${_resources} -- ${DLL_RESOURCES}
    DEPENDS ${DLL_RESOURCES} VERBATIM)

  get_filename_component(_output_dir ${DLL_OUTPUT} DIRECTORY)
  # The entry point is DllMain itself; /Brepro gives the same bytes for the
  # same sources.
  add_custom_command(OUTPUT ${DLL_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_output_dir}
    COMMAND ${TARVIK_LLD_LINK} /nologo /dll /nodefaultlib /entry:DllMain /machine:${DLL_MACHINE}
            /subsystem:windows /opt:ref /opt:icf /Brepro /out:${DLL_OUTPUT}
            ${_objects} ${_resources} ${_orbiter_lib} ${_msvcrt_lib} ${_kernel32_lib}
    DEPENDS ${_objects} ${_resources} ${_orbiter_lib} ${_msvcrt_lib} ${_kernel32_lib}
    COMMENT "Linking ${DLL_OUTPUT}" VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${DLL_OUTPUT})
endfunction()

tarvik_windows_dll(TarvikMFD TARGET i686-pc-windows-msvc MACHINE x86 DLLTOOL_MACHINE i386
  HOST_NAMES ${CMAKE_SOURCE_DIR}/windows/orbiter-x86.def OUTPUT ${CMAKE_BINARY_DIR}/plugin/TarvikMFD.dll)
tarvik_windows_dll(TarvikMFD-x64 TARGET x86_64-pc-windows-msvc MACHINE x64 DLLTOOL_MACHINE i386:x86-64
  HOST_NAMES ${CMAKE_SOURCE_DIR}/windows/orbiter-x64.def OUTPUT ${CMAKE_BINARY_DIR}/plugin-x64/TarvikMFD.dll)

# The same DLL without run-time type information: the checks must refuse it,
# and the stand-in host must draw nothing with it, as the host would.
tarvik_windows_dll(TarvikMFD-no-rtti TARGET i686-pc-windows-msvc MACHINE x86 DLLTOOL_MACHINE i386
  HOST_NAMES ${CMAKE_SOURCE_DIR}/windows/orbiter-x86.def OUTPUT ${CMAKE_BINARY_DIR}/no-rtti/NoTypeInformation.dll
  FLAGS -fno-rtti)
tarvik_windows_dll(TarvikMFD-no-rtti-x64 TARGET x86_64-pc-windows-msvc MACHINE x64 DLLTOOL_MACHINE i386:x86-64
  HOST_NAMES ${CMAKE_SOURCE_DIR}/windows/orbiter-x64.def
  OUTPUT ${CMAKE_BINARY_DIR}/no-rtti-x64/NoTypeInformation.dll FLAGS -fno-rtti)

# TarvikAutoland.dll beside it, for the same hosts: its own sources, names
# and description.
file(GLOB TARVIK_AUTOLAND_DLL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/autoland/*.cpp)
list(APPEND TARVIK_AUTOLAND_DLL_SOURCES ${CMAKE_SOURCE_DIR}/module/dll_entry.cpp)
tarvik_windows_dll(TarvikAutoland TARGET i686-pc-windows-msvc MACHINE x86 DLLTOOL_MACHINE i386
  HOST_NAMES ${CMAKE_SOURCE_DIR}/windows/autoland-x86.def OUTPUT ${CMAKE_BINARY_DIR}/plugin/TarvikAutoland.dll
  SOURCES ${TARVIK_AUTOLAND_DLL_SOURCES} RESOURCES ${CMAKE_SOURCE_DIR}/windows/TarvikAutoland.rc)
tarvik_windows_dll(TarvikAutoland-x64 TARGET x86_64-pc-windows-msvc MACHINE x64 DLLTOOL_MACHINE i386:x86-64
  HOST_NAMES ${CMAKE_SOURCE_DIR}/windows/autoland-x64.def OUTPUT ${CMAKE_BINARY_DIR}/plugin-x64/TarvikAutoland.dll
  SOURCES ${TARVIK_AUTOLAND_DLL_SOURCES} RESOURCES ${CMAKE_SOURCE_DIR}/windows/TarvikAutoland.rc)
