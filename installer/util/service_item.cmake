# The install service work item: a Windows service and its COM LocalService
# registration installed, upgraded and rolled back as one transaction.
if(KESTRAV_WINDOWS)
  kestrav_library(installer_util_service_item
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/install_service_work_item.cc
      ${CMAKE_CURRENT_LIST_DIR}/install_service_work_item_impl.cc
      ${CMAKE_CURRENT_LIST_DIR}/service_control_manager_win.cc
    PUBLIC_DEPS installer_util_work_items)
  target_link_libraries(installer_util_service_item PUBLIC advapi32)

  # A Service Control Manager with its own service table and injected
  # failures.
  kestrav_library(installer_util_service_item_test_support
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fake_service_control_manager.cc
    PUBLIC_DEPS installer_util_service_item)

  kestrav_test(installer_util_service_item_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/install_service_work_item_scm_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/install_service_work_item_test.cc
    DEPS installer_util_service_item installer_util_service_item_test_support
         installer_util_work_items_test_support ole32)
endif()
