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
      ${CMAKE_CURRENT_LIST_DIR}/create_reg_key_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/delete_reg_key_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/delete_reg_value_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/program_path_matcher.cc
      ${CMAKE_CURRENT_LIST_DIR}/registry_key_backup.cc
      ${CMAKE_CURRENT_LIST_DIR}/registry_util.cc
      ${CMAKE_CURRENT_LIST_DIR}/saved_registry_value.cc
      ${CMAKE_CURRENT_LIST_DIR}/set_reg_value_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/work_item_conditions.cc
      ${CMAKE_CURRENT_LIST_DIR}/work_item_list.cc
    PUBLIC_DEPS kit_win)
  # CharUpperW, for file-name comparisons.
  target_link_libraries(installer_util_work_items PRIVATE user32)

  # A recording work item and registry snapshots for the tests of every kind
  # of item.
  kestrav_library(installer_util_work_items_test_support
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/registry_test_util.cc
      ${CMAKE_CURRENT_LIST_DIR}/work_item_test_support.cc
    PUBLIC_DEPS installer_util_work_items GTest::gtest)

  kestrav_test(installer_util_work_items_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/program_path_matcher_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/registry_key_backup_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/registry_util_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/registry_work_items_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/work_item_conditions_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/work_item_list_test.cc
    DEPS installer_util_work_items installer_util_work_items_test_support)
endif()
