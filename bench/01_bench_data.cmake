# What the benchmark programs share: a data root of their own, the names of a large
# index's symbols and the 6000-slot file BIG (bench_data); a loaded chart of BIG
# (bench_big_chart).
add_library(bench_data STATIC ${CMAKE_CURRENT_LIST_DIR}/BenchData.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchData.h)
target_include_directories(bench_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_data PUBLIC store_core platform_core Qt6::Core benchmark::benchmark)
add_library(bench_big_chart STATIC ${CMAKE_CURRENT_LIST_DIR}/BigChart.cpp ${CMAKE_CURRENT_LIST_DIR}/BigChart.h)
target_link_libraries(bench_big_chart PUBLIC bench_data bench_gui_main chart_gui)
