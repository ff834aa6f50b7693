#ifndef KIT_CRASH_HANDLER_SETTINGS_H_
#define KIT_CRASH_HANDLER_SETTINGS_H_

// What a client tells its crash handler once, when reporting starts: the
// handler reads no install details of its own, so everything it writes into
// a report or needs for sending one comes from here.

#include <string>
#include <string_view>
#include <vector>

#include "kit/crash/report_text.h"
#include "kit/path_name.h"

namespace kit {

struct HandlerSettings {
  PathName dump_dir;
  PathName metrics_dir;  // Empty for none.
  bool larger_dumps = false;
  bool upload = false;
  std::string upload_url;
  std::vector<PathName> attachments;
  // The report's description: product, version, channel, process type and
  // the like, in order.
  ReportEntries description;
};

std::string FormatHandlerSettings(const HandlerSettings& settings);
// Names it does not know are ignored; false when there is no dump directory.
bool ParseHandlerSettings(std::string_view text, HandlerSettings* settings);

}  // namespace kit

#endif  // KIT_CRASH_HANDLER_SETTINGS_H_
