# Build helpers shared by every directory: libraries, GoogleTest executables, fuzz targets.
include(GoogleTest)

set(KESTRAV_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
if(KESTRAV_WINDOWS)
  set(KESTRAV_DEFINES UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00 NTDDI_VERSION=0x0A000000
                      NOMINMAX)
else()
  # Platform-free code runs here under the sanitizers; libFuzzer's coverage needs every object
  # instrumented, so the fuzz targets can link against the same libraries.
  set(KESTRAV_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all
                       -fno-omit-frame-pointer)
  add_compile_options(${KESTRAV_SANITIZE} -fsanitize=fuzzer-no-link -g)
  add_link_options(${KESTRAV_SANITIZE})
endif()

# A Windows object spends most of its compile in the Windows, standard library and kit headers, so
# on Windows a target's files compile a batch at a time, in a fraction of the time. The host keeps
# one object per file: clang-tidy reads its compile database file by file.
function(kestrav_compile_in_batches name)
  if(KESTRAV_WINDOWS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# kestrav_batch_includes_first(<name> <header>): for a target whose files need a header ahead of
# <windows.h> (winsock2.h, or BoringSSL's, some of whose names wincrypt.h takes as macros), each
# batch includes it before any file of the batch can bring in <windows.h>.
function(kestrav_batch_includes_first name header)
  set_property(TARGET ${name} PROPERTY UNITY_BUILD_CODE_BEFORE_INCLUDE "#include <${header}>")
endfunction()

# kestrav_library(<name> [SOURCES ...] [DEPS ...] [PUBLIC_DEPS ...])
function(kestrav_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_options(${name} PRIVATE ${KESTRAV_WARNINGS})
  target_compile_definitions(${name} PUBLIC ${KESTRAV_DEFINES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} PUBLIC ${A_PUBLIC_DEPS})
  kestrav_compile_in_batches(${name})
endfunction()

# kestrav_executable(<name> [SOURCES ...] [DEPS ...]): one of the shipped Windows programs.
function(kestrav_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_options(${name} PRIVATE ${KESTRAV_WARNINGS})
  target_compile_definitions(${name} PRIVATE ${KESTRAV_DEFINES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  kestrav_compile_in_batches(${name})
  if(KESTRAV_WINDOWS)
    target_link_options(${name} PRIVATE -municode)  # The programs start at wmain.
  endif()
endfunction()

# kestrav_test(<name> SOURCES ... [DEPS ...] [ENVIRONMENT k=v ...] [SHARDS n]
#              [RESOURCE_LOCK filter lock] [OWN_PROCESS case ...]): a GoogleTest executable. Tests
# find their checked-in data through KESTRAV_SOURCE_DIR (a path the program can open: under Wine
# the host root is drive Z:).
# On the host ctest lists the cases one by one. Under Wine a start costs about half a second of the
# machine's time, more than most cases take, so a program runs whole in one process, or in SHARDS
# processes (GoogleTest's own sharding) when its cases would keep one process for minutes; each
# process leaves a GoogleTest report under gtest-results/, from which ./dev counts the cases. A case
# of OWN_PROCESS checks what happens once per process and runs alone, in a process of its own.
# The cases that the GoogleTest filter of RESOURCE_LOCK selects run apart and carry ctest's resource
# lock of that name: ctest starts none of them while another runs, so long holders of one named
# test lock queue outside their time limits instead of inside them.
function(kestrav_test name)
  cmake_parse_arguments(A "" "SHARDS" "SOURCES;DEPS;ENVIRONMENT;RESOURCE_LOCK;OWN_PROCESS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_options(${name} PRIVATE ${KESTRAV_WARNINGS})
  if(KESTRAV_WINDOWS)
    set(source_dir "Z:${PROJECT_SOURCE_DIR}")
    set(binary_dir "Z:${PROJECT_BINARY_DIR}")
  else()
    set(source_dir "${PROJECT_SOURCE_DIR}")
    set(binary_dir "${PROJECT_BINARY_DIR}")
  endif()
  target_compile_definitions(${name} PRIVATE ${KESTRAV_DEFINES}
                             KESTRAV_SOURCE_DIR="${source_dir}" KESTRAV_BINARY_DIR="${binary_dir}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  kestrav_compile_in_batches(${name})
  if(NOT KESTRAV_WINDOWS)
    set(discovery TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    if(A_RESOURCE_LOCK)
      list(GET A_RESOURCE_LOCK 0 filter)
      list(GET A_RESOURCE_LOCK 1 lock)
      # An empty value would vanish from the property list and take the next name as its value.
      set(environment)
      if(A_ENVIRONMENT)
        set(environment ENVIRONMENT "${A_ENVIRONMENT}")
      endif()
      gtest_discover_tests(${name} ${discovery} TEST_FILTER "-${filter}"
                           PROPERTIES ENVIRONMENT "${A_ENVIRONMENT}")
      gtest_discover_tests(${name} ${discovery} TEST_FILTER "${filter}"
                           PROPERTIES RESOURCE_LOCK "${lock}" ${environment})
    else()
      gtest_discover_tests(${name} ${discovery} PROPERTIES ENVIRONMENT "${A_ENVIRONMENT}")
    endif()
    return()
  endif()
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  set(apart)
  foreach(case IN LISTS A_OWN_PROCESS)
    kestrav_wine_test_run(${name} ${name}.${case} "${case}" 1 "" "${A_ENVIRONMENT}")
  endforeach()
  list(JOIN A_OWN_PROCESS ":" apart)
  if(A_RESOURCE_LOCK)
    list(GET A_RESOURCE_LOCK 0 filter)
    list(GET A_RESOURCE_LOCK 1 lock)
    kestrav_wine_test_run(${name} ${name}.${lock} "${filter}-${apart}" ${A_SHARDS} "${lock}"
                          "${A_ENVIRONMENT}")
    kestrav_wine_test_run(${name} ${name} "-${filter}:${apart}" ${A_SHARDS} "" "${A_ENVIRONMENT}")
  else()
    kestrav_wine_test_run(${name} ${name} "*-${apart}" ${A_SHARDS} "" "${A_ENVIRONMENT}")
  endif()
endfunction()

# The ctest tests that run the cases of <target> selected by <filter> in <shards> processes,
# named <test> or <test>.shard<k>, holding ctest's resource lock <lock> when one is named.
function(kestrav_wine_test_run target test filter shards lock environment)
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(run ${test})
    set(run_environment ${environment})
    if(shards GREATER 1)
      set(run ${test}.shard${index})
      list(APPEND run_environment GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
    endif()
    list(APPEND run_environment "GTEST_OUTPUT=xml:Z:${PROJECT_BINARY_DIR}/gtest-results/${run}.xml")
    add_test(NAME ${run} COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${run} PROPERTIES ENVIRONMENT "${run_environment}")
    if(lock)
      set_tests_properties(${run} PROPERTIES RESOURCE_LOCK ${lock})
    endif()
  endforeach()
endfunction()

# kestrav_fuzzer(<name> SOURCES ... [DEPS ...] [CORPUS dir]): a libFuzzer target, host only.
# ./dev runs every one of them for a bounded time, seeded from CORPUS when given.
function(kestrav_fuzzer name)
  if(KESTRAV_WINDOWS)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_compile_options(${name} PRIVATE ${KESTRAV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KESTRAV_FUZZERS "$<TARGET_FILE:${name}>|${A_CORPUS}")
endfunction()

function(kestrav_write_fuzzer_list)
  get_property(fuzzers GLOBAL PROPERTY KESTRAV_FUZZERS)
  list(JOIN fuzzers "\n" text)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
endfunction()

# kestrav_proto(<target> <file.proto>): generates lite-runtime C++ with the host protoc, which
# is the same protobuf release as the runtime the target links.
function(kestrav_proto target proto)
  get_filename_component(base ${proto} NAME_WE)
  get_filename_component(abs ${proto} ABSOLUTE)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
  get_filename_component(rel_dir ${rel} DIRECTORY)
  set(out ${PROJECT_BINARY_DIR}/${rel_dir}/${base}.pb.cc ${PROJECT_BINARY_DIR}/${rel_dir}/${base}.pb.h)
  add_custom_command(OUTPUT ${out}
    COMMAND ${PROTOC_EXE} --cpp_out=${PROJECT_BINARY_DIR} -I ${PROJECT_SOURCE_DIR} ${abs}
    DEPENDS ${abs} VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PUBLIC protobuf::libprotobuf-lite)
endfunction()
