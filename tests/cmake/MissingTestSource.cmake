# Run with `cmake -P` from this folder: adding a test whose source is missing
# must stop the configure step with an error, not leave the test out.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Pagemoor.cmake)
pagemoor_add_test(test_absent SOURCES test_absent.cpp)
message(STATUS "a test without its source was configured")
