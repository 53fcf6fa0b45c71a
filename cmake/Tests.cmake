# One test executable per library: tests/<its folder>/**/*.cpp, with the shared
# support code of tests/support (main, manual clock, log capture, fixtures).
find_package(GTest REQUIRED)
# A runtime host on a small bundle, for the tests that drive native modules as the scripts do.
set(cvx_module_host_source ${CMAKE_SOURCE_DIR}/tests/modules/support/ModuleHost.cpp)

# What a test executable needs besides its library: fixture encoders, a local server, the
# script host.
set(cvx_test_platform_runtime_deps cvx_test_host)
set(cvx_test_navigation_deps cvx_test_host)
set(cvx_test_modules_deps PkgConfig::TEST_FIXTURES cvx_module_host)
set(cvx_test_services_deps cvx_module_host)
set(cvx_test_app_deps cvx_module_host)
include(GoogleTest)

file(GLOB_RECURSE support_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
# tests/support/runtime needs the script runtime: a library of its own.
file(GLOB_RECURSE host_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/runtime/*.cpp")
list(REMOVE_ITEM support_sources ${host_sources})
add_library(cvx_test_support STATIC ${support_sources})
target_include_directories(cvx_test_support PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(cvx_test_support PUBLIC platform_foundation GTest::gtest GTest::gmock PkgConfig::HTTPLIB)
target_compile_definitions(cvx_test_support PUBLIC
  CVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  CVX_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
  CVX_BINARY_DIR="${CMAKE_BINARY_DIR}")
cvx_precompile(cvx_test_support test)

add_library(cvx_test_host STATIC ${host_sources})
target_link_libraries(cvx_test_host PUBLIC platform_runtime cvx_test_support)
cvx_precompile(cvx_test_host test)

add_library(cvx_module_host STATIC ${cvx_module_host_source})
target_link_libraries(cvx_module_host PUBLIC cvx_test_host)
cvx_precompile(cvx_module_host test)

set(CVX_TEST_ENV
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# ctest runs each test executable's cases in one process, in a random order: every case
# holds in any order beside the others, and a process per case pays the sanitized start-up
# and exit (seconds for the large executables) once per case: on 2 cores the whole suite
# takes about 3.5 minutes this way against about 20 a process per case. The seed is printed at the
# top of the output; --gtest_random_seed=<it> repeats the order. Large executables run as
# a few processes, each a fixed share of the cases, so that ctest -j keeps every core busy.
# CVX_TEST_EACH_CASE=ON registers every case as a test and a process of its own instead.
option(CVX_TEST_EACH_CASE "Run every test case as a ctest test and a process of its own" OFF)
set(cvx_test_navigation_shards 4)
set(cvx_test_app_shards 3)
set(cvx_test_modules_shards 3)
set(cvx_test_services_shards 2)

function(cvx_add_test_runs name)
  if(CVX_TEST_EACH_CASE)
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${CVX_TEST_ENV}" TIMEOUT 120)
    return()
  endif()
  set(shards 1)
  if(DEFINED cvx_test_${name}_shards)
    set(shards ${cvx_test_${name}_shards})
  endif()
  foreach(shard RANGE 1 ${shards})
    set(test test_${name})
    if(shards GREATER 1)
      set(test test_${name}.${shard}of${shards})
    endif()
    math(EXPR index "${shard} - 1")
    add_test(NAME ${test} COMMAND test_${name} --gtest_shuffle)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "${CVX_TEST_ENV};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 1800)
  endforeach()
endfunction()

foreach(entry IN LISTS CVX_MODULES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 dir)
  list(LENGTH parts n)
  set(excludes "")
  if(n GREATER 2)
    list(GET parts 2 excludes)
  endif()
  set(test_excludes "")
  foreach(ex IN LISTS excludes)
    list(APPEND test_excludes "tests/${ex}")
  endforeach()
  cvx_collect(test_sources tests/${dir} EXCLUDE ${test_excludes})
  list(REMOVE_ITEM test_sources ${cvx_module_host_source})
  if(test_sources)
    add_executable(test_${name} ${test_sources})
    target_link_libraries(test_${name} PRIVATE ${name} cvx_test_support ${cvx_test_${name}_deps})
    cvx_precompile(test_${name} test)
    cvx_add_test_runs(${name})
  endif()
endforeach()

# Helper programs that tests start as child processes: tests/helpers/<library>/<name>.cpp
# becomes the program <name>, linked with <library>; every test executable depends on them.
file(GLOB_RECURSE helper_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/helpers/*.cpp")
set(cvx_helpers "")
foreach(src IN LISTS helper_sources)
  get_filename_component(helper ${src} NAME_WE)
  get_filename_component(helper_dir ${src} DIRECTORY)
  get_filename_component(helper_library ${helper_dir} NAME)
  add_executable(${helper} ${src})
  target_link_libraries(${helper} PRIVATE ${helper_library})
  cvx_precompile(${helper} library)
  list(APPEND cvx_helpers ${helper})
endforeach()
foreach(entry IN LISTS CVX_MODULES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  if(TARGET test_${name} AND cvx_helpers)
    add_dependencies(test_${name} ${cvx_helpers})
  endif()
endforeach()

# The app's tests also run the app executable itself as a child process.
if(TARGET test_app)
  add_dependencies(test_app corvex-app)
endif()

# Every include stays inside the layers that CMakeLists.txt and the navigation role table of
# docs/architecture.md declare; the second test plants upward includes to show the check fails.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-layers ${CMAKE_SOURCE_DIR})
add_test(NAME layers.check_fails_on_planted_includes
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/scripts/check_layers_test.py)

# Failures are reported in two styles only (NSException for programmer errors, NSError for
# the rest); the second test plants sources of the other styles to show the check fails.
add_test(NAME error_style COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-error-style ${CMAKE_SOURCE_DIR})
add_test(NAME error_style.check_fails_on_planted_sources
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/scripts/check_error_style_test.py)
