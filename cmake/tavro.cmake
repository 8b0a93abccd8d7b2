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

# tavro_for_each_build(<function> <row>...)
# N builds of one source set: a table with one row per build, its fields
# separated by '|', and a function called once per row with the fields as its
# arguments. The table names every build once; the function says what a
# build is.
function(tavro_for_each_build fn)
  foreach(row IN LISTS ARGN)
    string(REPLACE "|" ";" fields "${row}")
    cmake_language(CALL ${fn} ${fields})
  endforeach()
endfunction()

# tavro_add_loadable(<target> FILE <name> SOURCES <files...> LIBS <targets...>)
# A shared object that a platform loader finds by its file name in bin/
# (a driver, a DLL): no "lib" prefix, and only what the source marks exported
# is visible.
function(tavro_add_loadable target)
  cmake_parse_arguments(L "" "FILE" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${L_SOURCES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${L_FILE} PREFIX ""
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE ${L_LIBS})
endfunction()

# libFuzzer targets (clang only), one switch per group, all off by default.
option(TAVRO_FRAME_FUZZ "Build the driver frames' libFuzzer targets (clang)" OFF)
option(TAVRO_LIBRARY_FUZZ "Build the configuration loader's libFuzzer target (clang)" OFF)

# tavro_add_fuzz(<name> SWITCH <option> SOURCES <files...> LIBS <targets...> [LOADS <targets...>])
# Built when <option> is on; with another compiler than clang the configure
# step fails rather than leave the target out. LOADS names what the target
# loads by name at run time.
function(tavro_add_fuzz name)
  cmake_parse_arguments(F "" "SWITCH" "SOURCES;LIBS;LOADS" ${ARGN})
  if(NOT ${F_SWITCH})
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "${F_SWITCH} needs clang as the C++ compiler (${name})")
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(F_LOADS)
    add_dependencies(${name} ${F_LOADS})
  endif()
endfunction()
