# A DLL with an entry point, for the loader's tests (platform_dll_entry_tests
# loads it by name from the build's bin directory).
add_library(tavro_sample_dll SHARED ${CMAKE_CURRENT_LIST_DIR}/test_dll/sample_dll.cpp)
set_target_properties(tavro_sample_dll PROPERTIES OUTPUT_NAME sample_dll PREFIX ""
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(tavro_sample_dll PRIVATE tavro_platform tavro_dll_entry)
if(TARGET platform_dll_entry_tests)
  add_dependencies(platform_dll_entry_tests tavro_sample_dll)
endif()
