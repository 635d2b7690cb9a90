# The include rules that keep the layers apart, checked when the project is configured:
#   - no source under src/ or tests/ includes through a relative path ("../scan/Scanner.h"),
#     which would reach around the layers' include roots;
#   - under src/, a header named without its folder ("Scanner.h") is one of the including
#     file's own folder, never another folder's.
# klarvesta_require_include_rules(<root>) stops with the list of offending lines. Run as a
# script (cmake -DROOT=<dir> -P IncludeRules.cmake) it does the same, which is how the rule's own
# test uses it.
function(klarvesta_check_includes root result)
  set(offences "")
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
    ${root}/src/*.h ${root}/src/*.cpp ${root}/tests/*.h ${root}/tests/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    cmake_path(GET source PARENT_PATH folder)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${root} OUTPUT_VARIABLE shown)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]*)\".*$" "\\1" name "${line}")
      if(name MATCHES "(^|/)\\.\\./")
        list(APPEND offences "${shown}: #include \"${name}\" reaches through a relative path")
      elseif(shown MATCHES "^src/" AND name MATCHES "^[^/]+\\.h$" AND NOT EXISTS ${folder}/${name})
        list(APPEND offences "${shown}: #include \"${name}\" names another folder's header without its folder")
      endif()
    endforeach()
  endforeach()
  set(${result} "${offences}" PARENT_SCOPE)
endfunction()

function(klarvesta_require_include_rules root)
  klarvesta_check_includes(${root} offences)
  if(offences)
    list(JOIN offences "\n" text)
    message(FATAL_ERROR "Includes that break the layer rules:\n${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND ROOT)
  klarvesta_require_include_rules(${ROOT})
endif()
