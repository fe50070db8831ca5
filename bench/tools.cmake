# The analysis tools: candle scan (engine and window), gap scan, symbol filter.
add_executable(bench_tools ${CMAKE_CURRENT_LIST_DIR}/ToolsBench.cpp)
target_link_libraries(bench_tools PRIVATE tools_gui tools_core bench_data bench_gui_main test_support)
