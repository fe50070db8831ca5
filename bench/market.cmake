# The list-wide tools over a synthetic whole market (8,148 symbols of 6,000 slots; fewer
# with TARNBECK_BENCH_MARKET_SYMBOLS / TARNBECK_BENCH_MARKET_SLOTS): reading every price
# file as cat does, beside backtest, moves, sentiment, candles and gaps over the same
# files, pooled and on one thread, each with its time as a multiple of the read.
add_executable(bench_market ${CMAKE_CURRENT_LIST_DIR}/MarketBench.cpp)
target_link_libraries(bench_market PRIVATE tools_core synthetic_market bench_data benchmark::benchmark)
