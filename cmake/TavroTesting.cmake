include(GoogleTest)

# tavro_add_test(<name> SOURCES <files...> [LIBS <targets...>] [DEFINES <defs...>])
# Builds one GoogleTest executable linked with the process-capture helpers
# and registers each of its tests with CTest. A DISABLED_ test is the body of
# a check that needs a fresh process: another test of the same executable runs
# it in a child (--gtest_also_run_disabled_tests), so CTest does not list it.
function(tavro_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tavro_test_support ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAVRO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ${T_DEFINES})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 120
    TEST_FILTER "-*DISABLED_*"
    PROPERTIES TIMEOUT 600)
endfunction()
