grabber_test(multi_options_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/multi_options_model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_start_test.cpp
  LIBS multi_options_core)

grabber_test(multi_options_view_tests QT SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/multi_options_view_test.cpp
  LIBS multi_options_views shell_views Qt6::Test)
