tessolk_fuzz_target(top_level_value
  SOURCES ${CMAKE_SOURCE_DIR}/extensions/quicklook/VelnaroFileScanner.cpp
  INCLUDES ${CMAKE_SOURCE_DIR}/extensions/quicklook)
