#!/bin/bash
# Import libraries for the MSVC C/C++ runtime DLLs, made from the export tables of Wine's own PE DLLs.
# Why: libwine-dev's libucrtbase.a/libmsvcp140.a/libvcruntime140.a are MinGW-flavoured (some contain static
# helper objects, msvcp140's lacks most C++ names); MSVC-ABI objects need plain import stubs for every export.
# usage: MACH=i386|i386:x86-64 WDLL=<folder with ucrtbase.dll ...> import-libraries.sh OUTDIR
set -e
OUT=${1:?OUTDIR}; mkdir -p "$OUT"
: "${MACH:?}" "${WDLL:?}"
for dll in ucrtbase vcruntime140 msvcp140; do
  {
    echo "LIBRARY $dll.dll"; echo "EXPORTS"
    llvm-readobj-14 --coff-exports "$WDLL/$dll.dll" | sed -n 's/^ *Name: //p' | grep -v '^$' | while read -r n; do
      if [ "$MACH" = i386 ] && [ "$n" = _CxxThrowException ]; then
        # __stdcall on i386: the compiler calls _CxxThrowException@8, Wine exports it undecorated;
        # dlltool -k (kill-at) below makes the import name _CxxThrowException
        echo "    _CxxThrowException@8"
      else
        echo "    $n"
      fi
    done
  } > "$OUT/$dll.def"
  K=""; [ "$MACH" = i386 ] && [ $dll = vcruntime140 ] && K=-k
  llvm-dlltool-14 -m "$MACH" $K -d "$OUT/$dll.def" -l "$OUT/$dll.lib"
done
# ntdll: only the compiler helpers for 64-bit arithmetic and stack probing on i386 (the rest of ntdll's
# exports would shadow ucrtbase's C functions)
{
  echo "LIBRARY ntdll.dll"; echo "EXPORTS"
  if [ "$MACH" = i386 ]; then
    for n in _alldiv _allrem _allmul _aulldiv _aullrem _chkstk _allshl _allshr _aullshr; do echo "    $n"; done
  else
    echo "    __chkstk"
  fi
} > "$OUT/ntdllhelpers.def"
llvm-dlltool-14 -m "$MACH" -d "$OUT/ntdllhelpers.def" -l "$OUT/ntdllhelpers.lib"
