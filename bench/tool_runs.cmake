# The tool windows' runs against their commands over one synthetic market of 3,387
# symbols, side by side with reading every price file (bench_tool_runs).
add_executable(bench_tool_runs ${CMAKE_CURRENT_LIST_DIR}/ToolRunsBench.cpp)
target_link_libraries(bench_tool_runs PRIVATE tools_gui tools_core tools_cli synthetic_market bench_data bench_gui_main test_support)
