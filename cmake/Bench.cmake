# bench/<name>.cpp becomes the Google Benchmark program bench_<name>.
find_package(benchmark REQUIRED)
file(GLOB bench_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
foreach(src IN LISTS bench_sources)
  get_filename_component(bench ${src} NAME_WE)
  add_executable(bench_${bench} ${src})
  target_link_libraries(bench_${bench} PRIVATE app benchmark::benchmark PkgConfig::HTTPLIB)
  cvx_precompile(bench_${bench} library)
  target_compile_definitions(bench_${bench} PRIVATE CVX_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    CVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endforeach()
