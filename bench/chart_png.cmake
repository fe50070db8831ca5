# tarnbeck-tools chart --png as a whole process, 300 candles, beside gnuplot drawing the
# same 300 candles into a PNG of the same size (skipped when gnuplot is not installed).
add_executable(bench_chart_png ${CMAKE_CURRENT_LIST_DIR}/ChartPngBench.cpp)
target_link_libraries(bench_chart_png PRIVATE chart_core bench_data benchmark::benchmark)
target_compile_definitions(bench_chart_png PRIVATE
  TARNBECK_BENCH_MARKET_DIR="${TARNBECK_MARKET_DIR}"
  TARNBECK_BENCH_TOOLS="$<TARGET_FILE:tarnbeck-tools>")
add_dependencies(bench_chart_png tarnbeck-tools)
