tessolk_fuzz_target(dock_plist_shape
  SOURCES ${CMAKE_SOURCE_DIR}/platform/dock/plist_shape.cpp
  INCLUDES ${CMAKE_SOURCE_DIR}/platform)
