# Runs the include check on the fixture tree and expects it to fail naming every wrong include,
# and nothing else.
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<folder> -DLAYERS=a,b -DEXPECT="line1|line2" -P expect_failures.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -DLAYERS=${LAYERS} -P ${CHECK}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(code EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${all}")
endif()
string(REPLACE "|" ";" expected "${EXPECT}")
foreach(line IN LISTS expected)
  string(FIND "${all}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the check did not say \"${line}\":\n${all}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]*may not include[^\n]*" said "${all}")
list(LENGTH said n)
list(LENGTH expected wanted)
if(NOT EXPECT MATCHES "missing" AND NOT n EQUAL wanted)
  message(FATAL_ERROR "expected ${wanted} wrong includes, the check named ${n}:\n${all}")
endif()
