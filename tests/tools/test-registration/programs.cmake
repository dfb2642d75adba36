# Planted test programs for the registration check: one lists nothing, one too few.
set(programs lists_nothing lists_too_few)
set(lists_nothing_FILE ${CMAKE_CURRENT_LIST_DIR}/lists-nothing)
set(lists_nothing_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Counted.cpp)
set(lists_too_few_FILE ${CMAKE_CURRENT_LIST_DIR}/lists-too-few)
set(lists_too_few_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Counted.cpp)
