tessolk_fuzz_target(property_list
  SOURCES
    ${CMAKE_SOURCE_DIR}/platform/foundation/property_list.cpp
    ${CMAKE_SOURCE_DIR}/platform/foundation/property_list_bounds.cpp
    ${CMAKE_SOURCE_DIR}/platform/foundation/file_manager.cpp
    ${CMAKE_SOURCE_DIR}/platform/foundation/mapped_file.cpp
    ${CMAKE_SOURCE_DIR}/platform/foundation/url.cpp
  LIBS plist-2.0
  INCLUDES ${CMAKE_SOURCE_DIR}/platform)
