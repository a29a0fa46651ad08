# Helpers shared by every CMakeLists of the project.

# Collects the .cpp files directly inside each given directory (relative to the
# source root), so a new class only needs its header/source pair.
function(zephly_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test area: every .cpp of the calling directory.
# Extra arguments are additional libraries to link.
function(zephly_test_area area)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # Each test program gets a private runtime directory (its own roster).
  add_executable(test_${area} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/PrivateRuntimeDirectory.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/PrivateNetwork.cpp)
  target_link_libraries(test_${area} PRIVATE zephly_app platform_internal GTest::gtest GTest::gmock GTest::gtest_main ${ARGN})
  target_include_directories(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(test_${area} PRIVATE
    ZEPHLY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZEPHLY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${area}
    TEST_PREFIX "${area}."
    DISCOVERY_TIMEOUT 60
    # Headless unless a test chooses the Qt display itself, also when the
    # developer's desktop session is reachable.
    PROPERTIES TIMEOUT 300 ENVIRONMENT "ZEPHLY_DISPLAY=headless")
endfunction()
