tessolk_fuzz_target(detail_quote
  SOURCES ${CMAKE_SOURCE_DIR}/src/bin/quote_text.cpp
  LIBS icuuc
  INCLUDES ${CMAKE_SOURCE_DIR}/src)
