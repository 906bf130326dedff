# The live loop and grab cycle (no Qt), and the live windows that it paints.
add_library(live_core STATIC
  live_loop.cpp
)
target_include_directories(live_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(live_core PUBLIC shell_core driver_core)

add_library(live_views STATIC
  frm_live.cpp
  live_window_handle.cpp
  mdi_live_window_factory.cpp
)
target_link_libraries(live_views PUBLIC live_core driver_views shell_views Qt6::Widgets)
