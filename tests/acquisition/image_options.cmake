grabber_test(image_options_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/image_options_model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_options_invariant_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_options_commit_test.cpp
  LIBS image_options_core)

grabber_test(image_options_view_tests QT SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/image_options_view_test.cpp
  LIBS image_options_views Qt6::Test)
