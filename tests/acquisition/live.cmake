grabber_test(live_tests SOURCES
  live_loop_test.cpp
  live_reentry_test.cpp
  LIBS live_core image_options_core adjust_core)

# Counts every heap allocation of the process, so it runs alone.
grabber_test(live_allocation_tests SOURCES
  allocation_counter.cpp
  live_allocation_test.cpp
  LIBS live_core)

grabber_test(live_view_tests QT SOURCES
  frm_live_test.cpp
  mdi_live_window_factory_test.cpp
  LIBS live_views)
