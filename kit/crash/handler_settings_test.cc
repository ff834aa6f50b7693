#include "kit/crash/handler_settings.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(HandlerSettingsTest, WhatTheClientWritesTheHandlerReadsBack) {
  HandlerSettings settings;
  settings.dump_dir = PathName(L"C:\\dumps\\Cr\u00e4sh");
  settings.metrics_dir = PathName(L"C:\\metrics");
  settings.larger_dumps = true;
  settings.upload = true;
  settings.upload_url = "https://collect.example/submit?x=1";
  settings.attachments = {PathName(L"C:\\a.log"), PathName(L"C:\\b\nc.log")};
  // A description name that looks like a setting stays a description.
  settings.description = {{"product", "Kestrav"}, {"dump-dir", "shown"}};

  HandlerSettings read;
  ASSERT_TRUE(ParseHandlerSettings(FormatHandlerSettings(settings), &read));
  EXPECT_EQ(read.dump_dir, settings.dump_dir);
  EXPECT_EQ(read.metrics_dir, settings.metrics_dir);
  EXPECT_TRUE(read.larger_dumps);
  EXPECT_TRUE(read.upload);
  EXPECT_EQ(read.upload_url, settings.upload_url);
  EXPECT_EQ(read.attachments, settings.attachments);
  EXPECT_EQ(read.description, settings.description);
}

TEST(HandlerSettingsTest, SettingsWithoutADumpDirectoryAreRefused) {
  HandlerSettings read;
  EXPECT_FALSE(ParseHandlerSettings("upload=1\nunknown=2\n", &read));
  EXPECT_FALSE(ParseHandlerSettings(FormatHandlerSettings({}), &read));
  EXPECT_TRUE(ParseHandlerSettings("dump-dir=D:\\\\x\nunknown=2\n", &read));
  EXPECT_EQ(read.dump_dir, PathName(L"D:\\x"));
  EXPECT_FALSE(read.upload);
}

}  // namespace
}  // namespace kit
