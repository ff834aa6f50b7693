# Transactional changes of the registry: the work item framework, the
# registry work items and the key backup and delete helpers they stand on.
kestrav_library(installer_util_base32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/base32.cc
  PUBLIC_DEPS kit)
kestrav_test(installer_util_base32_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/base32_test.cc
  DEPS installer_util_base32)

if(KESTRAV_WINDOWS)
  kestrav_library(installer_util_work_items
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/callback_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/conditional_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/work_item_list.cc
    PUBLIC_DEPS kit_win)

  # A recording work item for the tests of every kind of item.
  kestrav_library(installer_util_work_items_test_support
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/work_item_test_support.cc
    PUBLIC_DEPS installer_util_work_items)

  kestrav_test(installer_util_work_items_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/work_item_list_test.cc
    DEPS installer_util_work_items installer_util_work_items_test_support)
endif()
