#include "kit/crash/upload_body.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

TEST(UploadBodyTest, FieldsAndFilesAreFormParts) {
  const std::optional<std::string> body =
      BuildUploadBody({{"product", "", "Kestrav"},
                       {"upload_file_minidump", "minidump.dmp", "MDMP"}},
                      "BOUND");
  ASSERT_TRUE(body);
  EXPECT_EQ(*body,
            "--BOUND\r\n"
            "Content-Disposition: form-data; name=\"product\"\r\n"
            "\r\n"
            "Kestrav\r\n"
            "--BOUND\r\n"
            "Content-Disposition: form-data; name=\"upload_file_minidump\"; "
            "filename=\"minidump.dmp\"\r\n"
            "Content-Type: application/octet-stream\r\n"
            "\r\n"
            "MDMP\r\n"
            "--BOUND--\r\n");
  EXPECT_EQ(UploadContentType("BOUND"), "multipart/form-data; boundary=BOUND");
}

TEST(UploadBodyTest, NamesCannotEndTheirHeaderEarly) {
  const std::optional<std::string> body =
      BuildUploadBody({{"a\"b\r\nc", "x\".dmp", "1"}}, "B");
  ASSERT_TRUE(body);
  EXPECT_NE(body->find("name=\"a_b__c\"; filename=\"x_.dmp\""),
            std::string::npos);
}

TEST(UploadBodyTest, ABoundaryThatCannotSeparateIsRefused) {
  EXPECT_FALSE(BuildUploadBody({{"f", "", "has BOUND inside"}}, "BOUND"));
  EXPECT_FALSE(BuildUploadBody({}, ""));
  EXPECT_FALSE(BuildUploadBody({}, std::string(71, 'b')));
  EXPECT_TRUE(BuildUploadBody({}, std::string(70, 'b')));
}

}  // namespace
}  // namespace kit
