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
