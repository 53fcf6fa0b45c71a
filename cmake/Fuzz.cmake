# libFuzzer targets: tests/fuzz/<name>_fuzz.cpp becomes fuzz_<name>, with its seed corpus
# in tests/fuzz/corpus/<name>/ and, for seeds made at build time by a tests/fuzz/make_<name>_corpus
# script, in <build>/fuzz-seeds/<name>/. Configure a separate tree with clang and -DCVX_FUZZ=ON
# (scripts/fuzz does); every library is then instrumented for the fuzzer and built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
option(CVX_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(CVX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CVX_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  set(cvx_fuzz_flags "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
  string(APPEND CMAKE_C_FLAGS " ${cvx_fuzz_flags}")
  string(APPEND CMAKE_CXX_FLAGS " ${cvx_fuzz_flags}")

  # Which library each target exercises; a target that needs only a few sources of a big
  # library compiles them itself, with the libraries they need.
  set(cvx_fuzz_navigation_options_deps navigation_options)
  set(cvx_fuzz_opus_decode_deps modules)
  set(cvx_fuzz_shared_storage_config_sources
    ${CMAKE_SOURCE_DIR}/services/SharedStorage/SharedStorageConfiguration.cpp)
  set(cvx_fuzz_shared_storage_config_deps platform_foundation)

  add_custom_target(fuzz)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp")
  foreach(src IN LISTS fuzz_sources)
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${name})
    add_executable(fuzz_${name} ${src} ${cvx_fuzz_${name}_sources})
    target_link_libraries(fuzz_${name} PRIVATE ${cvx_fuzz_${name}_deps})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    cvx_precompile(fuzz_${name} library)
    add_dependencies(fuzz fuzz_${name})
    set(seed_maker ${CMAKE_SOURCE_DIR}/tests/fuzz/make_${name}_corpus)
    if(EXISTS ${seed_maker})
      set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
      add_custom_command(OUTPUT ${seeds}/.made
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}
        COMMAND sh ${seed_maker} ${seeds}
        COMMAND ${CMAKE_COMMAND} -E touch ${seeds}/.made
        DEPENDS ${seed_maker}
        COMMENT "Making the seed files of fuzz_${name}")
      add_custom_target(fuzz_${name}_seeds DEPENDS ${seeds}/.made)
      add_dependencies(fuzz fuzz_${name}_seeds)
    endif()
  endforeach()
endif()
