# tarnbeck-tools fetch's downloader: the sample symbols back-filled from the built-in
# quote service, and a 100-symbol list from the provider cache, each into a fresh data root.
add_executable(bench_fetch ${CMAKE_CURRENT_LIST_DIR}/FetchBench.cpp)
target_link_libraries(bench_fetch PRIVATE app_fetch quoted_core upstream_stand_in benchmark::benchmark)
