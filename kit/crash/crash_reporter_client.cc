#include "kit/crash/crash_reporter_client.h"

#include <atomic>

namespace kit {
namespace {

std::atomic<CrashReporterClient*> g_client{nullptr};

}  // namespace

CrashProductInfo CrashReporterClient::GetProductNameAndVersion(
    const PathName& exe_path) {
  return {};
}

bool CrashReporterClient::GetShouldDumpLargerDumps() { return false; }

bool CrashReporterClient::GetCrashDumpLocation(PathName* dir) { return false; }

bool CrashReporterClient::GetCrashMetricsLocation(PathName* dir) {
  return false;
}

bool CrashReporterClient::IsRunningUnattended() { return false; }

bool CrashReporterClient::GetCollectStatsConsent() { return false; }

bool CrashReporterClient::GetCollectStatsInSample() { return true; }

bool CrashReporterClient::ReportingIsEnforcedByPolicy(bool* enabled) {
  return false;
}

bool CrashReporterClient::GetProtectedDumpRoot(PathName* /*root*/) {
  return false;
}

std::string CrashReporterClient::GetUploadUrl() {
  return KESTRAV_CRASH_UPLOAD_URL;
}

void SetCrashReporterClient(CrashReporterClient* client) {
  g_client.store(client);
}

CrashReporterClient& GetCrashReporterClient() {
  static CrashReporterClient defaults;
  CrashReporterClient* client = g_client.load();
  return client ? *client : defaults;
}

bool ShouldUploadCrashReports(CrashReporterClient& client) {
  if (client.GetUploadUrl().empty() || !client.GetCollectStatsInSample())
    return false;
  bool enabled = false;
  if (client.ReportingIsEnforcedByPolicy(&enabled)) return enabled;
  return client.GetCollectStatsConsent();
}

}  // namespace kit
