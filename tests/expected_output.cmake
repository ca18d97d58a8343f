# The expected output of an acceptance script as a file to compare with:
# the .out file itself, or a copy in which @BUILD_DATE@ (the module's build
# date, so that an expected output holds for any build) is replaced by DATE.
#   expected_output(<expected .out> <date or empty> <copy to write> <variable for the path>)
function(expected_output expected date copy result)
  set(_path "${expected}")
  if(NOT "${date}" STREQUAL "")
    file(READ "${expected}" _text)
    string(FIND "${_text}" "@BUILD_DATE@" _at)
    if(NOT _at EQUAL -1)
      string(REPLACE "@BUILD_DATE@" "${date}" _text "${_text}")
      file(WRITE "${copy}" "${_text}")
      set(_path "${copy}")
    endif()
  endif()
  set(${result} "${_path}" PARENT_SCOPE)
endfunction()
