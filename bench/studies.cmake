# The chart's studies and lines: the WrenLines command and a redraw with an average and trendlines.
add_executable(bench_studies ${CMAKE_CURRENT_LIST_DIR}/StudiesBench.cpp)
target_link_libraries(bench_studies PRIVATE chart_gui bench_big_chart)
