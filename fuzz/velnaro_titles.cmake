tessolk_fuzz_target(velnaro_titles
  SOURCES
    ${CMAKE_SOURCE_DIR}/extensions/finder/VelnaroTitles.cpp
    ${CMAKE_SOURCE_DIR}/extensions/finder/VelnaroAction.cpp
    ${CMAKE_SOURCE_DIR}/extensions/finder/UnicodeText.cpp
    ${CMAKE_SOURCE_DIR}/platform/foundation/json.cpp
  LIBS icuuc
  INCLUDES ${CMAKE_SOURCE_DIR}/extensions/finder ${CMAKE_SOURCE_DIR}/platform)
