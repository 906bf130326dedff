grabber_test(live_tests SOURCES
  live_loop_test.cpp
  LIBS live_core)
