# Signed component packages: the header messages, their verification, and the test-side package
# writer with the tests, the fuzzer and the benchmark built on it.

# Build settings: the SHA-256 (64 hex digits) of each publisher key's DER SubjectPublicKeyInfo.
# A package proven by the primary or the second key meets the publisher requirement; the test
# key counts only where test packages are allowed. An empty primary or second setting accepts no
# key. An empty test setting takes the test publisher key that this build generates below, which
# is the key the tests sign with.
set(KESTRAV_CRX_PUBLISHER_KEY_SHA256 "" CACHE STRING
    "SHA-256 (hex) of the primary component publisher key")
set(KESTRAV_CRX_SECOND_PUBLISHER_KEY_SHA256 "" CACHE STRING
    "SHA-256 (hex) of the second accepted component publisher key")
set(KESTRAV_CRX_TEST_PUBLISHER_KEY_SHA256 "" CACHE STRING
    "SHA-256 (hex) of the test component publisher key; empty: the key generated for the tests")

# Test keys, made once per build folder by the host openssl: a PKCS #8 private key <name>.der
# (and .pem) and its DER SubjectPublicKeyInfo <name>.spki.der.
find_program(OPENSSL_EXE openssl REQUIRED)
set(crx3_test_key_dir ${CMAKE_CURRENT_BINARY_DIR}/crx3_test_keys)
file(MAKE_DIRECTORY ${crx3_test_key_dir})
function(crx3_test_key name)
  set(key ${crx3_test_key_dir}/${name})
  if(NOT EXISTS ${key}.spki.der)
    foreach(step "genpkey;${ARGN};-out;${key}.pem"
                 "pkcs8;-topk8;-nocrypt;-in;${key}.pem;-outform;DER;-out;${key}.der"
                 "pkey;-in;${key}.pem;-pubout;-outform;DER;-out;${key}.spki.der")
      execute_process(COMMAND ${OPENSSL_EXE} ${step}
                      RESULT_VARIABLE failed ERROR_VARIABLE error OUTPUT_QUIET)
      if(failed)
        file(REMOVE ${key}.spki.der)
        message(FATAL_ERROR "openssl could not make the test key ${name}: ${error}")
      endif()
    endforeach()
  endif()
endfunction()
set(crx3_rsa -algorithm RSA -pkeyopt rsa_keygen_bits:2048)
set(crx3_ec -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -pkeyopt ec_param_enc:named_curve)
crx3_test_key(rsa_package ${crx3_rsa})
crx3_test_key(ec_package ${crx3_ec})
crx3_test_key(rsa_publisher ${crx3_rsa})
crx3_test_key(ec_publisher ${crx3_ec})
crx3_test_key(ec_test_publisher ${crx3_ec})

# "0xab, 0xcd, ..." from 64 hex digits (all zero when empty).
function(crx3_hash_bytes out setting)
  set(hex "${${setting}}")
  if(hex STREQUAL "")
    string(REPEAT "00" 32 hex)
  endif()
  if(NOT hex MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "${setting} must be 64 hexadecimal digits")
  endif()
  string(LENGTH "${hex}" length)
  if(NOT length EQUAL 64)
    message(FATAL_ERROR "${setting} must be 64 hexadecimal digits")
  endif()
  string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "0x\\1, " bytes "${hex}")
  string(REGEX REPLACE ", $" "" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()
set(crx3_test_setting KESTRAV_CRX_TEST_PUBLISHER_KEY_SHA256)
if(KESTRAV_CRX_TEST_PUBLISHER_KEY_SHA256 STREQUAL "")
  file(SHA256 ${crx3_test_key_dir}/ec_test_publisher.spki.der crx3_generated_test_hash)
  set(crx3_test_setting crx3_generated_test_hash)
endif()
# The test key is only for test packages: a production setting naming it would let test-signed
# packages meet the production publisher requirement.
string(TOLOWER "${${crx3_test_setting}}" crx3_test_hash)
foreach(setting KESTRAV_CRX_PUBLISHER_KEY_SHA256 KESTRAV_CRX_SECOND_PUBLISHER_KEY_SHA256)
  string(TOLOWER "${${setting}}" crx3_production_hash)
  if(crx3_production_hash STREQUAL crx3_test_hash)
    message(FATAL_ERROR "${setting} names the test publisher key")
  endif()
endforeach()
crx3_hash_bytes(crx_primary_bytes KESTRAV_CRX_PUBLISHER_KEY_SHA256)
crx3_hash_bytes(crx_second_bytes KESTRAV_CRX_SECOND_PUBLISHER_KEY_SHA256)
crx3_hash_bytes(crx_test_bytes ${crx3_test_setting})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/crx_publisher_key_hashes.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/crx_publisher_key_hashes.h @ONLY)

if(KESTRAV_WINDOWS)
  set(crx3_file_source crx_file_win.cc)
else()
  set(crx3_file_source crx_file_posix.cc)
endif()
kestrav_library(crx3
  SOURCES crx_id.cc crx_byte_source.cc ${crx3_file_source} crx_signature_check.cc
          crx3_verifier.cc verify_crx3.cc
  DEPS kit
  PUBLIC_DEPS BoringSSL::crypto)
kestrav_proto(crx3 crx_file.proto)

if(KESTRAV_WINDOWS)
  set(crx3_test_key_path "Z:${crx3_test_key_dir}")
else()
  set(crx3_test_key_path "${crx3_test_key_dir}")
endif()
kestrav_library(crx3_test_writer SOURCES crx3_test_writer.cc DEPS kit PUBLIC_DEPS crx3)
target_compile_definitions(crx3_test_writer PRIVATE
                           KESTRAV_CRX3_TEST_KEY_DIR="${crx3_test_key_path}")

kestrav_test(crx3_test
  SOURCES crx_id_test.cc crx3_verifier_test.cc verify_crx3_test.cc
  DEPS crx3 crx3_test_writer kit)

# Fuzzing: seeds are packages the writer makes when the fuzzer is built.
set(crx3_fuzz_seeds ${CMAKE_CURRENT_BINARY_DIR}/crx3_fuzz_corpus)
kestrav_fuzzer(crx3_fuzzer SOURCES crx3_fuzzer.cc DEPS crx3 crx3_test_writer
               CORPUS ${crx3_fuzz_seeds})
if(NOT KESTRAV_WINDOWS)
  add_executable(crx3_fuzz_seeds crx3_fuzz_seeds.cc)
  target_compile_options(crx3_fuzz_seeds PRIVATE ${KESTRAV_WARNINGS})
  target_link_libraries(crx3_fuzz_seeds PRIVATE crx3_test_writer crx3)
  add_custom_command(TARGET crx3_fuzzer POST_BUILD
                     COMMAND crx3_fuzz_seeds ${crx3_fuzz_seeds} VERBATIM)
  add_dependencies(crx3_fuzzer crx3_fuzz_seeds)
endif()

# Not run by ctest: reports peak memory while verifying packages of growing size.
add_executable(crx3_benchmark crx3_benchmark.cc)
target_compile_options(crx3_benchmark PRIVATE ${KESTRAV_WARNINGS})
target_link_libraries(crx3_benchmark PRIVATE crx3 crx3_test_writer kit)
if(KESTRAV_WINDOWS)
  target_link_libraries(crx3_benchmark PRIVATE psapi)
endif()
