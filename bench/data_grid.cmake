# CSV export and import of a 6,000-slot history; loading it into the data grid.
add_executable(bench_data_grid ${CMAKE_CURRENT_LIST_DIR}/DataGridBench.cpp)
target_link_libraries(bench_data_grid PRIVATE shell_gui store_core bench_gui_main)
