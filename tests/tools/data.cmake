# The data commands of tarnbeck-tools: export-csv, import-csv.
add_executable(test_datacommands ${CMAKE_CURRENT_LIST_DIR}/DataCommandsTest.cpp)
target_link_libraries(test_datacommands PRIVATE tools_cli tools_core test_support GTest::gtest_main)
gtest_discover_tests(test_datacommands PROPERTIES ENVIRONMENT "${TARNBECK_TEST_ENV}" DISCOVERY_TIMEOUT 60)
