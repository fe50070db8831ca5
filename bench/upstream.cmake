# The quote service's provider end to end: a typed symbol charted, fetched from a
# provider stand-in over HTTP and HTTPS, or served from the cache.
add_executable(bench_upstream ${CMAKE_CURRENT_LIST_DIR}/UpstreamBench.cpp)
target_link_libraries(bench_upstream PRIVATE shell_gui net_gui chart_gui quoted_core upstream_stand_in Qt6::Test
                                             bench_gui_main)
