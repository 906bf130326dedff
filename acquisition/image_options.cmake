# The Image options dialog: its control model and the settings commit, then its Qt window
# and the command that opens it.
add_library(image_options_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/image_options_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_commit.cpp
)
target_include_directories(image_options_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(image_options_core PUBLIC controls_core shell_core driver_core)

add_library(image_options_views STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frm_image_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_options_command.cpp
)
target_link_libraries(image_options_views PUBLIC image_options_core controls_views Qt6::Widgets)
