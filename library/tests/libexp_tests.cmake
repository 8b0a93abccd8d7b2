# Tests of the exports, the arc arithmetic and the configuration loader.
tavro_add_test(library_arc_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/arc_test.cpp ${CMAKE_CURRENT_LIST_DIR}/../arc.cpp
  LIBS tavro_include)
target_include_directories(library_arc_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)

tavro_add_test(library_config_plan_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config_loader_plan_test.cpp ${CMAKE_CURRENT_LIST_DIR}/../config_loader_plan.cpp
  LIBS tavro_include)
target_include_directories(library_config_plan_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)

# End to end: each test boots a controller, loads one library build and
# drives the real drivers and chip model.
tavro_add_test(library_exports_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/exports_config_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exports_motion_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exports_status_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exports_outcome_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_loader_test.cpp
  LIBS tavro_platform tavro_include ${CMAKE_DL_LIBS})
target_include_directories(library_exports_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
foreach(target IN ITEMS tavrof_DLL tavro_dll_selvo tavro_dll_ce6 tavrof zev_driver_selvo zev_driver_ce6)
  if(TARGET ${target})
    add_dependencies(library_exports_tests ${target})
  endif()
endforeach()

# libFuzzer target of the configuration loader (clang): -DTAVRO_LIBRARY_FUZZ=ON,
# then run bin/library_config_loader_fuzz with TAVRO_BIN set to the bin folder.
option(TAVRO_LIBRARY_FUZZ "Build the configuration loader's fuzz target (clang)" OFF)
if(TAVRO_LIBRARY_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(library_config_loader_fuzz ${CMAKE_CURRENT_LIST_DIR}/config_loader_fuzz.cpp)
  target_compile_options(library_config_loader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(library_config_loader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(library_config_loader_fuzz PRIVATE tavro_platform tavro_include ${CMAKE_DL_LIBS})
  if(TARGET tavrof_DLL)
    add_dependencies(library_config_loader_fuzz tavrof_DLL tavrof)
  endif()
endif()
