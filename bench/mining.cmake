# The back tester, the sentiment run and the move finder over 500 symbols of 6,000
# slots each (files in the page cache), and a density map redraw of four full grids.
add_executable(bench_mining ${CMAKE_CURRENT_SOURCE_DIR}/MiningBench.cpp)
target_link_libraries(bench_mining PRIVATE tools_gui bench_gui_main)
