# The back tester, the sentiment back tester, the sector density map and the move
# finder: engines in tools_core, windows in tools_gui (commands are in cli/).
target_sources(tools_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TradingDays.cpp ${CMAKE_CURRENT_LIST_DIR}/TradingDays.h
  ${CMAKE_CURRENT_LIST_DIR}/ToolText.cpp ${CMAKE_CURRENT_LIST_DIR}/ToolText.h
  ${CMAKE_CURRENT_LIST_DIR}/BackTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BackTest.h
  ${CMAKE_CURRENT_LIST_DIR}/Sentiment.cpp ${CMAKE_CURRENT_LIST_DIR}/Sentiment.h
  ${CMAKE_CURRENT_LIST_DIR}/DensityGrid.cpp ${CMAKE_CURRENT_LIST_DIR}/DensityGrid.h
  ${CMAKE_CURRENT_LIST_DIR}/MoveFinder.cpp ${CMAKE_CURRENT_LIST_DIR}/MoveFinder.h
)
target_sources(tools_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MiningWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/MiningWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/TradePlot.cpp ${CMAKE_CURRENT_LIST_DIR}/TradePlot.h
  ${CMAKE_CURRENT_LIST_DIR}/MiningForm.cpp ${CMAKE_CURRENT_LIST_DIR}/MiningForm.h
  ${CMAKE_CURRENT_LIST_DIR}/MiningForm5.cpp ${CMAKE_CURRENT_LIST_DIR}/MiningForm5.h
  ${CMAKE_CURRENT_LIST_DIR}/ChartGen.cpp ${CMAKE_CURRENT_LIST_DIR}/ChartGen.h
  ${CMAKE_CURRENT_LIST_DIR}/ScatterChart.cpp ${CMAKE_CURRENT_LIST_DIR}/ScatterChart.h
)
