# WireGuard configuration text and the checks of the connection strings that go into it. Pure
# text over input from the browser, so it builds in both configurations and is fuzzed.

# The VPN operator's two server domains: an endpoint must lie in one of them. An empty value
# means the operator has no such domain (it matches no host).
set(KESTRAV_VPN_OPERATOR_DOMAIN_PRIMARY "orvanevpn.com" CACHE STRING
    "First DNS domain of the VPN operator's WireGuard servers")
set(KESTRAV_VPN_OPERATOR_DOMAIN_SECONDARY "orvane.net" CACHE STRING
    "Second DNS domain of the VPN operator's WireGuard servers")
foreach(setting KESTRAV_VPN_OPERATOR_DOMAIN_PRIMARY KESTRAV_VPN_OPERATOR_DOMAIN_SECONDARY)
  if(NOT "${${setting}}" STREQUAL "" AND
     NOT "${${setting}}" MATCHES "^([A-Za-z0-9-]+\\.)*[A-Za-z0-9-]+\\.?$")
    message(FATAL_ERROR "${setting} is not a DNS domain name: '${${setting}}'")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vpn_operator_domains.h.in
               ${PROJECT_BINARY_DIR}/vpn/common/vpn_operator_domains.h @ONLY)

kestrav_library(vpn_wireguard_config
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/base64_strict.cc
    ${CMAKE_CURRENT_LIST_DIR}/ip_literal.cc
    ${CMAKE_CURRENT_LIST_DIR}/wireguard_config.cc
    ${CMAKE_CURRENT_LIST_DIR}/wireguard_validation.cc
  DEPS absl::str_format absl::strings re2::re2
  PUBLIC_DEPS kit)

kestrav_test(vpn_wireguard_config_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/base64_strict_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/ip_literal_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/wireguard_config_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/wireguard_validation_test.cc
  DEPS vpn_wireguard_config kit)

foreach(fuzzer validate_key validate_address validate_endpoint wireguard_allowed_ips)
  kestrav_fuzzer(${fuzzer}_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${fuzzer}_fuzzer.cc
    DEPS vpn_wireguard_config kit
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/${fuzzer})
endforeach()
