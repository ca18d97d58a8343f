# The inline executable's sources at the first import: each ClCompile "..\X.cpp" / "..\X.c" of
# VS2015/Orbiter.vcxproj built in its 'Release|Win32' configuration (the inline-graphics one),
# but the landing display's MfdLanding.cpp. GDIClient.cpp (..\..\OVP\...) the build adds itself.
import re
import sys

project = open(sys.argv[1], encoding="utf-8-sig").read()
for entry in re.finditer(r'<ClCompile Include="\.\.\\([A-Za-z0-9_]+\.(?:cpp|c))"\s*(/>|>(.*?)</ClCompile>)', project, re.S):
    excluded = re.findall(r"<ExcludedFromBuild Condition=\"'\$\(Configuration\)\|\$\(Platform\)'=='([^']*)'\">true",
                          entry.group(3) or "")
    if "Release|Win32" not in excluded and entry.group(1) != "MfdLanding.cpp":
        print(entry.group(1))
