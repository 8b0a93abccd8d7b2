# tavro_add_test(<name> SOURCES <files...> LIBS <targets...> [TEST_PREFIX <prefix>])
# One GoogleTest executable, registered with CTest test by test. TEST_PREFIX
# tells apart the tests of one source built in two settings.
function(tavro_add_test name)
  cmake_parse_arguments(T "" "TEST_PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${T_TEST_PREFIX}"
    PROPERTIES ENVIRONMENT "TAVRO_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()
