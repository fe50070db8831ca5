# The back tester, the sentiment back tester, the density map and the move finder.
add_executable(test_mining
  ${CMAKE_CURRENT_LIST_DIR}/MiningTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/MiningTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/BackTestTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SentimentTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SentimentNewestTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DensityMoveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiningCommandsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PooledRunsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TradingDaysTest.cpp
)
target_link_libraries(test_mining PRIVATE tools_cli tools_core synthetic_market test_support Qt6::Test GTest::gtest_main)
target_compile_definitions(test_mining PRIVATE TARNBECK_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
                                               TARNBECK_TOOLS_PROGRAM="$<TARGET_FILE:tarnbeck-tools>")
add_dependencies(test_mining tarnbeck-tools)
gtest_discover_tests(test_mining PROPERTIES ENVIRONMENT "${TARNBECK_TEST_ENV}" DISCOVERY_TIMEOUT 60)
# The same tests on the engines' x86-64 baseline paths, whatever the processor has.
gtest_discover_tests(test_mining TEST_PREFIX "Baseline."
                     PROPERTIES ENVIRONMENT "${TARNBECK_TEST_ENV}" ENVIRONMENT_MODIFICATION "TARNBECK_VECTORS=set:sse2"
                     DISCOVERY_TIMEOUT 60)

# Their windows, offscreen, and the Data menu entries that open them.
add_executable(test_mining_windows
  ${CMAKE_CURRENT_LIST_DIR}/MiningTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/MiningTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/MiningWindowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiningRunTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolLayoutTest.cpp
)
target_link_libraries(test_mining_windows PRIVATE tools_gui synthetic_market test_support Qt6::Test GTest::gtest)
gtest_discover_tests(test_mining_windows PROPERTIES ENVIRONMENT "${TARNBECK_TEST_ENV}" DISCOVERY_TIMEOUT 60)
