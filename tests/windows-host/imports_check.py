#!/usr/bin/env python3
"""Every name a plug-in DLL imports from orbiter.exe is one the built host exports.

    imports_check.py --readobj llvm-readobj-14 CORE_EXE=DLL [CORE_EXE=DLL ...]

The export table of each host core built from the host's own source
(./run host-windows-build) is read from the executable, and the DLL's import
table from the DLL, both with llvm-readobj. Exit status 0 when every import is
exported, 1 when one is not, 77 when no core was built.
"""

import argparse
import os
import re
import subprocess
import sys


def readobj(tool, option, path):
    return subprocess.run([tool, option, path], check=True, capture_output=True, text=True).stdout


def exports(tool, exe):
    return set(re.findall(r"^\s*Name: (\S+)$", readobj(tool, "--coff-exports", exe), re.M))


def host_imports(tool, dll):
    """The names the DLL imports from orbiter.exe (any case)."""
    names = []
    for block in re.findall(r"Import \{(.*?)\n\}", readobj(tool, "--coff-imports", dll), re.S):
        module = re.search(r"Name: (\S+)", block)
        if module and module.group(1).lower() == "orbiter.exe":
            names += re.findall(r"Symbol: (\S+) \(\d+\)", block)
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--readobj", default="llvm-readobj-14")
    parser.add_argument("pairs", nargs="*", metavar="CORE_EXE=DLL")
    args = parser.parse_args()
    checked = 0
    failed = False
    for pair in args.pairs:
        exe, dll = pair.split("=", 1)
        if not os.path.exists(exe):
            print("no core at %s" % exe)
            continue
        exported = exports(args.readobj, exe)
        imported = host_imports(args.readobj, dll)
        missing = [name for name in imported if name not in exported]
        checked += 1
        if not imported:
            print("FAIL  %s imports nothing from orbiter.exe" % dll)
            failed = True
        elif missing:
            print("FAIL  %s imports %d names %s does not export:\n      %s"
                  % (dll, len(missing), exe, "\n      ".join(missing)))
            failed = True
        else:
            print("ok    %s: all %d imports exported by %s (%d exports)" % (dll, len(imported), exe, len(exported)))
    if checked == 0:
        print("skipped: no host core built (./run host-windows-build)")
        return 77
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
