# qarvel_add_test(<name> SOURCES <file>... LIBS <lib>... [LABEL <layer>])
# One Qt Test executable per test file. Every test runs on the offscreen platform with a home
# and runtime folder of its own inside the build tree, so tests never touch the user's settings
# or each other's.
function(qarvel_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    QARVEL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABEL}"
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime/${name};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;LC_ALL=C.UTF-8")
endfunction()
