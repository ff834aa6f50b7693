#ifndef KIT_CRASH_UPLOAD_BODY_H_
#define KIT_CRASH_UPLOAD_BODY_H_

// The body that carries one crash report to the collection endpoint: a
// multipart form with the report's values as fields and its minidump and
// attachments as files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct UploadPart {
  std::string name;
  std::string file_name;  // Empty for a plain field.
  std::string content;
};

// The form of `parts` separated by `boundary`; nothing when the boundary
// occurs in a part (the caller picks another) or is not 1 to 70 characters.
std::optional<std::string> BuildUploadBody(const std::vector<UploadPart>& parts,
                                           std::string_view boundary);

// The content type that announces such a body.
std::string UploadContentType(std::string_view boundary);

}  // namespace kit

#endif  // KIT_CRASH_UPLOAD_BODY_H_
