#ifndef KIT_CRASH_CRASH_REPORTER_CLIENT_H_
#define KIT_CRASH_CRASH_REPORTER_CLIENT_H_

// What the crash layer asks the program about itself: the product it
// reports as, where reports go, and whether they may be sent. A program
// installs its own answers once (SetCrashReporterClient) before it starts
// crash reporting; every question has a default for the programs that do
// not care.

#include <string>

#include "kit/path_name.h"

namespace kit {

struct CrashProductInfo {
  std::wstring product_name;
  std::wstring version;
  std::wstring special_build;
  std::wstring channel_name;
};

class CrashReporterClient {
 public:
  virtual ~CrashReporterClient() = default;

  // The product, its version and channel, as `exe_path` (the running
  // program) reports them. Default: all empty.
  virtual CrashProductInfo GetProductNameAndVersion(const PathName& exe_path);
  // Whether dumps also carry the memory that the stacks point into. Default:
  // false.
  virtual bool GetShouldDumpLargerDumps();
  // Where reports are written; false when there is nowhere (then crash
  // reporting does not start). Default: false.
  virtual bool GetCrashDumpLocation(PathName* dir);
  // Where the crash layer counts the reports it writes; false for nowhere.
  // Default: false.
  virtual bool GetCrashMetricsLocation(PathName* dir);
  // True when nobody is there to answer a question (no dialog is ever
  // shown; the answer is recorded with the report). Default: false.
  virtual bool IsRunningUnattended();
  // The user's consent to send reports. Default: false.
  virtual bool GetCollectStatsConsent();
  // Whether this install is among those that send. Default: true.
  virtual bool GetCollectStatsInSample();
  // True when a policy decides sending, with its decision in `*enabled`.
  // Default: false (no policy).
  virtual bool ReportingIsEnforcedByPolicy(bool* enabled);
  // For a program whose dump location lies where any user may create
  // folders (a LocalSystem service under PROGRAMDATA): true, with the folder
  // below which every level down to the dump location must be the system's
  // and the administrators' alone (CreateProtectedCrashDumpDirectory).
  // Default: false (the location is made as it comes).
  virtual bool GetProtectedDumpRoot(PathName* root);
  // Where reports are sent; empty sends nothing. Default: the address set
  // when the build was configured (empty unless one was given).
  virtual std::string GetUploadUrl();
};

// Installs `client` for the rest of the process (it is never destroyed);
// the crash layer asks it when reporting starts. Replaces any earlier one.
void SetCrashReporterClient(CrashReporterClient* client);
// The installed client, or one with every default when none was installed.
CrashReporterClient& GetCrashReporterClient();

// Whether reports may leave the machine: a policy's decision when there is
// one, else the user's consent; in either case only for an install in the
// sample and with somewhere to send them.
bool ShouldUploadCrashReports(CrashReporterClient& client);

}  // namespace kit

#endif  // KIT_CRASH_CRASH_REPORTER_CLIENT_H_
