# The Multi options dialog and live start.
add_library(multi_options_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/multi_options_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_start.cpp
)
target_include_directories(multi_options_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(multi_options_core PUBLIC shell_core driver_core controls_core)

add_library(multi_options_views STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frm_multi_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multi_options_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/probe_progress_window.cpp
)
target_link_libraries(multi_options_views PUBLIC multi_options_core controls_views Qt6::Widgets)
