# Names and registry keys of the DNS helper service, shared by the installer and the service.
kestrav_library(vpn_helper_service_names
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vpn_helper_service_names.cc
  DEPS vpn_service_identity kit
  PUBLIC_DEPS install_modes)

kestrav_test(vpn_helper_service_names_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vpn_helper_service_names_test.cc
  DEPS vpn_helper_service_names install_modes kit)
