# Installs the build BUILD_DIR into PREFIX (emptied first) and checks that exactly the
# application, its desktop entry, its metainfo and its icon arrived, and that they name each
# other: the entry starts the installed program and shows the installed icon, and the metainfo
# launches the entry.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(desktop_entry "${DATADIR}/applications/${APP_ID}.desktop")
set(metainfo "${DATADIR}/metainfo/${APP_ID}.metainfo.xml")
set(expected
  "${BINDIR}/klarvesta"
  "${desktop_entry}"
  "${metainfo}"
  "${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg")
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " installed_lines "${installed}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR "installed:\n  ${installed_lines}\nexpected:\n  ${expected_lines}")
endif()

file(STRINGS "${PREFIX}/${desktop_entry}" exec_line REGEX "^Exec=")
file(STRINGS "${PREFIX}/${desktop_entry}" icon_line REGEX "^Icon=")
if(NOT exec_line STREQUAL "Exec=klarvesta" OR NOT icon_line STREQUAL "Icon=${APP_ID}")
  message(FATAL_ERROR "the desktop entry names '${exec_line}' and '${icon_line}'")
endif()
file(STRINGS "${PREFIX}/${metainfo}" launchable REGEX "<launchable ")
if(NOT launchable MATCHES ">${APP_ID}\\.desktop</launchable>")
  message(FATAL_ERROR "the metainfo launches '${launchable}'")
endif()
message(STATUS "installed exactly: ${installed}")
