# Checks the built images as the host's loader sees them:
# - the plug-in is a 32-bit x86 DLL (WIDTH=64: a PE32+ x86-64 DLL) that
#   exports exactly InitModule,
#   ExitModule, ModuleDate and GetModuleVersion;
# - it imports only from orbiter.exe, msvcrt.dll, kernel32.dll (and
#   user32.dll), and from orbiter.exe only names the host exports (the
#   host's list, HOST_NAMES); no GCC-decorated name anywhere;
# - it carries Microsoft run-time type information naming MFD2 as a base
#   of its class (the host's dynamic_cast needs it, or nothing is drawn);
# - the stand-in orbiter.exe is a program of the same width exporting
#   exactly the host's list and those of the other plug-ins it runs
#   (EXE_ALSO_NAMES, .def files separated by commas), and needing no
#   compiler runtime DLL.
#   cmake -DFILE_TOOL=file -DREADOBJ=llvm-readobj -DDLL=TarvikMFD.dll -DEXE=orbiter.exe
#         -DHOST_NAMES=orbiter-x86.def [-DEXE_ALSO_NAMES=autoland-x86.def] [-DWIDTH=64]
#         [-DEXPECT=no-rtti] [-DEXPORTS=a,b,c -DCLASS=name] -P pe_check.cmake
# (EXPORTS and CLASS for another plug-in than Tarvik: its exports and class.)
# With EXPECT=no-rtti the DLL must fail the type information check, and
# only that one: the check itself is shown to catch a DLL without it.
cmake_minimum_required(VERSION 3.25)
set(_failures "")
# What `file` says of a DLL and a program of the width asked for.
if(WIDTH STREQUAL "64")
  set(_dll_pattern "^PE32\\+ executable \\(DLL\\).*x86-64")
  set(_exe_pattern "^PE32\\+ executable .*x86-64")
  set(_width_name "64-bit x86-64")
else()
  set(_dll_pattern "^PE32 executable \\(DLL\\).*Intel 80386")
  set(_exe_pattern "^PE32 executable .*Intel 80386")
  set(_width_name "32-bit x86")
endif()

function(describe path out)
  execute_process(COMMAND ${FILE_TOOL} -b ${path} OUTPUT_VARIABLE _text RESULT_VARIABLE _rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${FILE_TOOL} ${path} failed")
  endif()
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

function(read_object path option out)
  execute_process(COMMAND ${READOBJ} ${option} ${path} OUTPUT_VARIABLE _text RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${READOBJ} ${option} ${path} failed")
  endif()
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

# "Name: X" lines of --coff-exports, in table order.
function(export_names path out)
  read_object(${path} --coff-exports _text)
  string(REGEX MATCHALL "\n  Name: [^\n]*" _lines "${_text}")
  set(_names "")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^\n  Name: " "" _name "${_line}")
    if(NOT _name STREQUAL "")
      list(APPEND _names "${_name}")
    endif()
  endforeach()
  list(SORT _names)
  set(${out} "${_names}" PARENT_SCOPE)
endfunction()

# Each imported module and, per module, its symbols: <out>_modules and
# <out>_<lowercase module>.
function(import_table path out)
  read_object(${path} --coff-imports _text)
  string(REPLACE ";" "\\;" _text "${_text}")
  string(REPLACE "\n" ";" _lines "${_text}")
  set(_modules "")
  set(_current "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^  Name: (.+)$")
      string(TOLOWER "${CMAKE_MATCH_1}" _current)
      list(APPEND _modules "${_current}")
      set(_symbols_${_current} "")
    elseif(_line MATCHES "^  Symbol: ([^ ]+)" AND NOT _current STREQUAL "")
      list(APPEND _symbols_${_current} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out}_modules "${_modules}" PARENT_SCOPE)
  foreach(_module IN LISTS _modules)
    set(${out}_${_module} "${_symbols_${_module}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The decorated names of a host's list (a .def: one name a line after EXPORTS).
function(def_names path out)
  file(STRINGS "${path}" _def_lines)
  set(_names "")
  foreach(_line IN LISTS _def_lines)
    if(_line MATCHES "^\\?")
      list(APPEND _names "${_line}")
    endif()
  endforeach()
  set(${out} "${_names}" PARENT_SCOPE)
endfunction()
def_names("${HOST_NAMES}" _host_names)
list(SORT _host_names)

# ---- The plug-in ----
describe(${DLL} _dll_kind)
if(NOT _dll_kind MATCHES "${_dll_pattern}")
  list(APPEND _failures "the plug-in is not a ${_width_name} DLL: ${_dll_kind}")
endif()

export_names(${DLL} _exports)
# EXPORTS: the plug-in's exports in table order, comma-separated, when not
# Tarvik's four.
if(DEFINED EXPORTS)
  string(REPLACE "," ";" _wanted "${EXPORTS}")
else()
  set(_wanted ExitModule GetModuleVersion InitModule ModuleDate)
endif()
if(NOT _exports STREQUAL _wanted)
  list(APPEND _failures "the plug-in exports [${_exports}], not exactly [${_wanted}]")
endif()

import_table(${DLL} _imports)
set(_allowed orbiter.exe msvcrt.dll kernel32.dll user32.dll)
foreach(_module IN LISTS _imports_modules)
  if(NOT _module IN_LIST _allowed)
    list(APPEND _failures "the plug-in imports from ${_module}: [${_imports_${_module}}]")
  endif()
endforeach()
if(NOT "orbiter.exe" IN_LIST _imports_modules)
  list(APPEND _failures "the plug-in imports nothing from orbiter.exe: [${_imports_modules}]")
endif()
foreach(_name IN LISTS _imports_orbiter.exe)
  if(NOT _name IN_LIST _host_names)
    list(APPEND _failures "the plug-in imports ${_name} from orbiter.exe, which the host does not export")
  endif()
endforeach()
foreach(_module IN LISTS _imports_modules)
  foreach(_name IN LISTS _imports_${_module})
    if(_name MATCHES "^_Z")
      list(APPEND _failures "the plug-in imports the GCC-decorated name ${_name} from ${_module}")
    endif()
  endforeach()
endforeach()
foreach(_name IN LISTS _exports)
  if(_name MATCHES "^_Z")
    list(APPEND _failures "the plug-in exports the GCC-decorated name ${_name}")
  endif()
endforeach()

# Type descriptors hold the decorated type names; the class hierarchy of
# MFDTarvik names MFD2 and MFD.
file(STRINGS ${DLL} _type_names REGEX "^\\.\\?AV")
set(_rtti_failure "")
# CLASS: the display class, when not MFDTarvik.
if(NOT DEFINED CLASS)
  set(CLASS MFDTarvik)
endif()
foreach(_type IN ITEMS ".?AV${CLASS}@@" ".?AVMFD2@@" ".?AVMFD@@")
  if(NOT _type IN_LIST _type_names)
    string(APPEND _rtti_failure " ${_type}")
  endif()
endforeach()
if(EXPECT STREQUAL "no-rtti")
  if(_rtti_failure STREQUAL "")
    list(APPEND _failures "the DLL built without type information carries type names [${_type_names}]")
  endif()
elseif(NOT _rtti_failure STREQUAL "")
  list(APPEND _failures "the plug-in carries no type information for${_rtti_failure}: the host's cast to MFD2 fails")
endif()

# ---- The stand-in host ----
if(DEFINED EXE)
  describe(${EXE} _exe_kind)
  if(NOT _exe_kind MATCHES "${_exe_pattern}" OR _exe_kind MATCHES "\\(DLL\\)")
    list(APPEND _failures "the stand-in host is not a ${_width_name} program: ${_exe_kind}")
  endif()
  export_names(${EXE} _exe_exports)
  set(_exe_names ${_host_names})
  string(REPLACE "," ";" _also "${EXE_ALSO_NAMES}")
  foreach(_list IN LISTS _also)
    def_names("${_list}" _names)
    list(APPEND _exe_names ${_names})
  endforeach()
  list(REMOVE_DUPLICATES _exe_names)
  list(SORT _exe_names)
  if(NOT _exe_exports STREQUAL _exe_names)
    set(_extra ${_exe_exports})
    list(REMOVE_ITEM _extra ${_exe_names})
    set(_missing ${_exe_names})
    list(REMOVE_ITEM _missing ${_exe_exports})
    list(APPEND _failures "orbiter.exe does not export exactly the host's names: extra [${_extra}], missing [${_missing}]")
  endif()
  import_table(${EXE} _exe_imports)
  foreach(_module IN LISTS _exe_imports_modules)
    # libgcc_s_*, libstdc++-6, libwinpthread-1: not on a user's machine.
    if(_module MATCHES "^lib")
      list(APPEND _failures "orbiter.exe needs the compiler runtime DLL ${_module}")
    endif()
  endforeach()
endif()

if(_failures)
  list(JOIN _failures "\n  " _text)
  message(FATAL_ERROR "Windows images:\n  ${_text}")
endif()
message(STATUS "${_dll_kind}; exports [${_exports}]; imports from [${_imports_modules}]")
