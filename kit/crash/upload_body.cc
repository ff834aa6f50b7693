#include "kit/crash/upload_body.h"

#include "absl/strings/str_cat.h"

namespace kit {
namespace {

// Names and file names come from the crash layer, but a quote or a line
// break in one would still end the header early.
std::string HeaderSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    if (c == '"' || c == '\r' || c == '\n') c = '_';
  }
  return safe;
}

}  // namespace

std::optional<std::string> BuildUploadBody(const std::vector<UploadPart>& parts,
                                           std::string_view boundary) {
  if (boundary.empty() || boundary.size() > 70) return std::nullopt;
  std::string body;
  for (const UploadPart& part : parts) {
    if (part.content.find(boundary) != std::string::npos) return std::nullopt;
    absl::StrAppend(&body, "--", boundary,
                    "\r\nContent-Disposition: form-data; name=\"",
                    HeaderSafe(part.name), "\"");
    if (!part.file_name.empty()) {
      absl::StrAppend(&body, "; filename=\"", HeaderSafe(part.file_name),
                      "\"\r\nContent-Type: application/octet-stream");
    }
    absl::StrAppend(&body, "\r\n\r\n", part.content, "\r\n");
  }
  absl::StrAppend(&body, "--", boundary, "--\r\n");
  return body;
}

std::string UploadContentType(std::string_view boundary) {
  return absl::StrCat("multipart/form-data; boundary=", boundary);
}

}  // namespace kit
