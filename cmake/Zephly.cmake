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

# One GoogleTest program per test folder: the .cpp files directly inside the
# calling folder (or the SOURCES given), linked with the shared fixtures
# (tests/fixtures). The folder's path below tests/ names both the program and
# its cases: tests/platform/app builds test_platform_app, whose cases ctest
# lists as platform.app.<Suite>.<Case>.
#   LIBRARIES lib...    further libraries to link
#   SOURCES file...     the program's sources instead of every .cpp here
#   RUNNER_ONLY filter  a gtest filter of the cases that run only under a
#                       runner which the same folder adds as a test of its own
#                       (the private network, a desktop): the plain list leaves
#                       them out, so they never show as skipped without a reason
function(zephly_test_area)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "RUNNER_ONLY" "LIBRARIES;SOURCES")
  if(arg_SOURCES)
    set(sources ${arg_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" program "test_${folder}")
  string(REPLACE "/" "." prefix "${folder}.")
  add_executable(${program} ${sources})
  # The object libraries hold what runs before main(): they are linked
  # directly, so that the linker keeps them although nothing calls them.
  target_link_libraries(${program} PRIVATE zephly_test_fixtures zephly_test_process
    zephly_test_private_network GTest::gtest_main ${arg_LIBRARIES})
  set(filter)
  if(arg_RUNNER_ONLY)
    set(filter TEST_FILTER "-${arg_RUNNER_ONLY}")
  endif()
  gtest_discover_tests(${program}
    TEST_PREFIX "${prefix}"
    ${filter}
    # Cases are named by the tables' own generators, not by a dump of the
    # parameter.
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    # Headless unless a test chooses the Qt display itself, also when the
    # developer's desktop session is reachable.
    PROPERTIES TIMEOUT 300 ENVIRONMENT "ZEPHLY_DISPLAY=headless")
endfunction()

# zephly_application_layer(<layer> KITS <kits> [USES <layers>] [EXCEPT <files>])
#   The calling folder as one layer of the application: the static library
#   zephly_<layer>, made of the folder's .cpp files, with the folder on its
#   public include path. It links only what it includes, so a lower layer
#   has no include path to a higher one and such an include does not compile
#   (docs/architecture.md, "Layers").
#   KITS    the platform kits whose headers the layer includes
#   USES    the application layers whose headers it includes; each must have
#           been added before, so the order in which the top-level
#           CMakeLists.txt adds the folders is the order of the layers
#   EXCEPT  sources of the folder that are not the library's (a program's main)
function(zephly_application_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "KITS;USES;EXCEPT")
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  zephly_collect_sources(sources ${folder})
  foreach(file IN LISTS arg_EXCEPT)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set(library zephly_${layer})
  add_library(${library} STATIC ${sources})
  target_include_directories(${library} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  zephly_layer_links(${layer} platform_ "names" "is no platform kit" ${arg_KITS})
  zephly_layer_links(${layer} zephly_ "uses" "is not a layer below it" ${arg_USES})
endfunction()

# Links the layer's library with <prefix><name> for each name given, which
# must be a target already: configuring stops with "The layer <layer> <verb>
# <name>, which <fault>" otherwise.
function(zephly_layer_links layer prefix verb fault)
  foreach(name IN LISTS ARGN)
    if(NOT TARGET ${prefix}${name})
      message(FATAL_ERROR "The layer ${layer} ${verb} ${name}, which ${fault}")
    endif()
    target_link_libraries(zephly_${layer} PUBLIC ${prefix}${name})
  endforeach()
endfunction()
