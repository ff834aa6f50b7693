# Transactional file changes: the journaled file conductor, the file work items, deletion at
# reboot and self-cleaning temporary directories.

# The registry's record of reboot-time operations is outside input, read in both
# configurations.
kestrav_library(installer_util_pending_moves
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pending_moves.cc)
kestrav_test(installer_util_pending_moves_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pending_moves_test.cc
  DEPS installer_util_pending_moves)
kestrav_fuzzer(installer_util_pending_moves_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pending_moves_fuzzer.cc
  DEPS installer_util_pending_moves kit
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/testdata/pending_moves)

if(KESTRAV_WINDOWS)
  kestrav_library(installer_util_file_items
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/copy_tree_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/create_dir_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/delete_after_reboot.cc
      ${CMAKE_CURRENT_LIST_DIR}/delete_tree_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/file_conductor.cc
      ${CMAKE_CURRENT_LIST_DIR}/file_system.cc
      ${CMAKE_CURRENT_LIST_DIR}/file_work_item_factories.cc
      ${CMAKE_CURRENT_LIST_DIR}/move_tree_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/self_cleaning_temp_dir.cc
    PUBLIC_DEPS installer_util_pending_moves installer_util_work_items kit_win)

  # A pass-through file system that fails chosen calls, file-tree snapshots and
  # the tests' common fixture.
  kestrav_library(installer_util_file_items_test_support
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/fault_injecting_file_system.cc
      ${CMAKE_CURRENT_LIST_DIR}/file_items_test_base.cc
      ${CMAKE_CURRENT_LIST_DIR}/test_file_tree.cc
    PUBLIC_DEPS installer_util_file_items GTest::gtest)

  kestrav_test(installer_util_file_items_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/delete_after_reboot_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/file_conductor_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/file_work_items_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/self_cleaning_temp_dir_test.cc
    DEPS installer_util_file_items installer_util_file_items_test_support)
endif()

# Real restarts of the Wine server and links planted from the host side. The script makes and
# throws away a prefix of its own: reboot-time operations are machine-wide.
if(KESTRAV_WINDOWS)
  kestrav_executable(installer_util_file_items_wine_helper
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_items_wine_helper.cc
    DEPS installer_util_file_items)
  add_test(NAME installer_util_file_items_wine_test
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/file_items_wine_test.sh
            $<TARGET_FILE:installer_util_file_items_wine_helper>
            ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh
            ${CMAKE_CURRENT_BINARY_DIR}/file_items_wine_test)
  set_tests_properties(installer_util_file_items_wine_test PROPERTIES TIMEOUT 240)
endif()
