# Archive unpacking: the 7z reader (platform-free, also fuzzed on the host), the unbuffered
# file writer and the unpack entry points (Windows).

# Test archives, made at build time with the host's 7zz.
set(archive_fixtures ${CMAKE_CURRENT_BINARY_DIR}/archive_fixtures)
find_program(SEVEN_ZIP_EXE 7zz REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${archive_fixtures}/stamp
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/testdata/make_archive_fixtures.py
          ${archive_fixtures}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testdata/make_archive_fixtures.py
  COMMENT "Making the test archives"
  VERBATIM)
add_custom_target(installer_util_archive_fixtures ALL DEPENDS ${archive_fixtures}/stamp)

kestrav_library(installer_util_archive_reader
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/archive_entry_path.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/seven_zip_folder_decoder.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/seven_zip_reader.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/seven_zip_source.cc
  PUBLIC_DEPS kit LzmaSdk::lzma7z)

kestrav_test(installer_util_archive_reader_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/archive_entry_path_test.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/seven_zip_reader_test.cc
  DEPS installer_util_archive_reader)
add_dependencies(installer_util_archive_reader_test installer_util_archive_fixtures)

kestrav_fuzzer(installer_util_archive_reader_fuzzer
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/seven_zip_reader_fuzzer.cc
  DEPS installer_util_archive_reader
  CORPUS ${archive_fixtures})

if(KESTRAV_WINDOWS)
  kestrav_library(installer_util_archive
    SOURCES
      ${CMAKE_CURRENT_SOURCE_DIR}/archive_unpack.cc
      ${CMAKE_CURRENT_SOURCE_DIR}/archive_unpack_delegate.cc
      ${CMAKE_CURRENT_SOURCE_DIR}/seven_zip_file_source.cc
      ${CMAKE_CURRENT_SOURCE_DIR}/unbuffered_file_writer.cc
    PUBLIC_DEPS installer_util_archive_reader kit_win)

  kestrav_test(installer_util_archive_test
    SOURCES
      ${CMAKE_CURRENT_SOURCE_DIR}/archive_unpack_test.cc
      ${CMAKE_CURRENT_SOURCE_DIR}/unbuffered_file_writer_test.cc
    DEPS installer_util_archive)
  add_dependencies(installer_util_archive_test installer_util_archive_fixtures)

  # Not a test: installer/util/archive_benchmark.sh runs it next to 7zz.
  kestrav_executable(installer_util_archive_benchmark
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/archive_benchmark.cc
    DEPS installer_util_archive)
endif()
