# Runs the include-rule check on small trees made here: a clean one must pass, and each
# offending include must stop the check with its file named.
# cmake -DRULES=<cmake/IncludeRules.cmake> -DWORK=<scratch folder> -P IncludeRulesTest.cmake
function(make_tree root)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/src/scan/Scanner.h "#pragma once\n")
  file(WRITE ${root}/src/scan/Scanner.cpp "#include \"Scanner.h\"\n#include \"model/FolderItem.h\"\n")
  file(WRITE ${root}/src/model/FolderItem.h "#pragma once\n")
endfunction()

function(run_check root outcome output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${RULES}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${outcome} ${status} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

make_tree(${WORK}/clean)
run_check(${WORK}/clean status output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a tree that keeps the rules was refused:\n${output}")
endif()

set(cases
  "src/model/Up.cpp|#include \"../scan/Scanner.h\"|src/model/Up.cpp: #include \"../scan/Scanner.h\""
  "tests/model/UpTest.cpp|#include \"../../src/scan/Scanner.h\"|tests/model/UpTest.cpp"
  "src/model/Bare.cpp|#include \"Scanner.h\"|src/model/Bare.cpp: #include \"Scanner.h\" names another folder")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  list(GET fields 2 expected)
  make_tree(${WORK}/bad)
  file(WRITE ${WORK}/bad/${file} "${line}\n")
  run_check(${WORK}/bad status output)
  string(FIND "${output}" "${expected}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${file} with ${line} was not refused as expected:\n${output}")
  endif()
endforeach()
