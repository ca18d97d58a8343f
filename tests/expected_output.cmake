# The expected output of an acceptance script as a file to compare with:
# the .out file itself, or a copy in which @BUILD_DATE@ (the module's build
# date, so that an expected output holds for any build) is replaced by DATE
# and @HOST_VERSION@ (the host's answer to oapiGetOrbiterVersion, so that it
# holds for either host release) by VERSION, 160828 when empty.
#   expected_output(<expected .out> <date or empty> <version or empty> <copy to write> <variable for the path>)
function(expected_output expected date version copy result)
  set(_path "${expected}")
  if("${version}" STREQUAL "")
    set(version 160828)
  endif()
  file(READ "${expected}" _text)
  set(_replaced "${_text}")
  if(NOT "${date}" STREQUAL "")
    string(REPLACE "@BUILD_DATE@" "${date}" _replaced "${_replaced}")
  endif()
  string(REPLACE "@HOST_VERSION@" "${version}" _replaced "${_replaced}")
  if(NOT _replaced STREQUAL _text)
    file(WRITE "${copy}" "${_replaced}")
    set(_path "${copy}")
  endif()
  set(${result} "${_path}" PARENT_SCOPE)
endfunction()
