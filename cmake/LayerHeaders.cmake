# klarvesta_layer_headers(<target> <folder>)
#
# Gives the layer library <target> an include root of its own, build/layers/<target>, that holds
# <folder>/<Name>.h: a link to each header listed among <target>'s sources. Code keeps writing
# #include "model/FolderItem.h"; src/ itself is on no include path, so a library sees only its
# own headers and those of the layers it links. An include that runs up the layers does not
# compile ("scan/Scanner.h: No such file or directory" from src/model), and neither does one of
# a header missing from its library's list.
#
# A header whose name ends in "Internal.h" goes to a second root, build/layers/<target>_internal,
# that only the library itself sees, and code that links <target>_internal: its own tests.
function(klarvesta_layer_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  set(internal_root ${CMAKE_BINARY_DIR}/layers/${target}_internal)
  file(REMOVE_RECURSE ${root} ${internal_root})
  file(MAKE_DIRECTORY ${root}/${folder} ${internal_root}/${folder})
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE header)
      # A header in a subfolder keeps it: ui/widgets/style/Style.h.
      cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE name)
      cmake_path(GET name PARENT_PATH subfolder)
      if(name MATCHES "Internal\\.h$")
        set(layer_root ${internal_root})
      else()
        set(layer_root ${root})
      endif()
      file(MAKE_DIRECTORY ${layer_root}/${folder}/${subfolder})
      file(CREATE_LINK ${header} ${layer_root}/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${internal_root})
  add_library(${target}_internal INTERFACE)
  target_include_directories(${target}_internal INTERFACE ${internal_root})
  target_link_libraries(${target}_internal INTERFACE ${target})
endfunction()
