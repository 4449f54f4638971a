if(NOT TARGET PkgConfig::SPNG)
  pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
endif()
tessolk_fuzz_target(preview_decode
  SOURCES
    ${CMAKE_SOURCE_DIR}/extensions/quicklook/VelnaroFileDecode.cpp
    ${CMAKE_SOURCE_DIR}/platform/foundation/base64.cpp
    ${CMAKE_SOURCE_DIR}/platform/foundation/json.cpp
    ${CMAKE_SOURCE_DIR}/platform/graphics/bitmap.cpp
    ${CMAKE_SOURCE_DIR}/platform/graphics/image_source.cpp
  LIBS PkgConfig::SPNG
  INCLUDES ${CMAKE_SOURCE_DIR}/extensions/quicklook ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/tests/quicklook)
