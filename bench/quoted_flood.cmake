# The quote service under a flood of idle connections spread over many addresses: how
# many requests of another client are answered within 100 ms.
add_executable(bench_quoted_flood ${CMAKE_CURRENT_LIST_DIR}/QuotedFloodBench.cpp)
target_link_libraries(bench_quoted_flood PRIVATE quoted_core benchmark::benchmark)
target_compile_definitions(bench_quoted_flood PRIVATE TARNBECK_BENCH_MARKET_DIR="${TARNBECK_MARKET_DIR}")
