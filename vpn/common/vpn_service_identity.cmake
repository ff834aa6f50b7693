# Per-channel names and COM identifiers of the VPN services. Needs the install details of the
# running program for its channel.
kestrav_library(vpn_service_identity
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vpn_service_identity.cc
  DEPS kit
  PUBLIC_DEPS install_modes)

kestrav_test(vpn_service_identity_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vpn_service_identity_test.cc
  DEPS vpn_service_identity install_modes kit)
