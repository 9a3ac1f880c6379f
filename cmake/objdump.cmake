# For the checks of the executables (cmake -P scripts that are given OBJDUMP).
# objdump(OPTION FILE VARIABLE): the output of OBJDUMP OPTION FILE in
# VARIABLE; a failure of objdump fails the check.
function(objdump option file variable)
  execute_process(COMMAND ${OBJDUMP} ${option} ${file} OUTPUT_VARIABLE output
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${option} ${file} failed (${result})")
  endif()
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()
