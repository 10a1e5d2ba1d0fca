# Helpers of the scripts that put files inline in the page.

# base64_of(FILE VAR): the file's bytes in base64, on one line, in VAR.
function(base64_of file var)
  execute_process(COMMAND base64 -w0 ${file} OUTPUT_VARIABLE encoded RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "base64 failed on ${file}")
  endif()
  set(${var} "${encoded}" PARENT_SCOPE)
endfunction()

# replace_in(VAR TEXT REPLACEMENT WHERE): TEXT in VAR's value replaced; fails the build, naming
# WHERE, when VAR holds no TEXT.
function(replace_in var text replacement where)
  string(FIND "${${var}}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${where} has no ${text}")
  endif()
  string(REPLACE "${text}" "${replacement}" replaced "${${var}}")
  set(${var} "${replaced}" PARENT_SCOPE)
endfunction()
