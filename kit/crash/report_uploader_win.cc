#include <windows.h>
// winhttp.h needs the types of windows.h.
#include <winhttp.h>

#include <string>

#include "kit/crash/report_uploader.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace kit {
namespace {

struct InternetHandle {
  explicit InternetHandle(HINTERNET handle) : handle(handle) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (handle) ::WinHttpCloseHandle(handle);
  }
  HINTERNET handle;
};

class WinHttpUploader : public ReportUploader {
 public:
  bool Post(const std::string& url, const std::string& content_type,
            const std::string& body) override {
    const std::wstring wide_url = UTF8ToWide(url);
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!::WinHttpCrackUrl(wide_url.c_str(), 0, 0, &parts)) {
      PLOG(ERROR) << "Crash upload address not usable";
      return false;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path =
        std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
        std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    InternetHandle session(
        ::WinHttpOpen(L"KitCrashUpload/1", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                      WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    InternetHandle connection(
        session.handle
            ? ::WinHttpConnect(session.handle, host.c_str(), parts.nPort, 0)
            : nullptr);
    InternetHandle request(
        connection.handle
            ? ::WinHttpOpenRequest(
                  connection.handle, L"POST", path.c_str(), nullptr,
                  WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                  parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE
                                                         : 0)
            : nullptr);
    const std::wstring headers =
        L"Content-Type: " + UTF8ToWide(content_type) + L"\r\n";
    DWORD status = 0;
    DWORD status_size = sizeof(status);
    if (!request.handle ||
        !::WinHttpSendRequest(
            request.handle, headers.c_str(), static_cast<DWORD>(-1),
            const_cast<char*>(body.data()), static_cast<DWORD>(body.size()),
            static_cast<DWORD>(body.size()), 0) ||
        !::WinHttpReceiveResponse(request.handle, nullptr) ||
        !::WinHttpQueryHeaders(
            request.handle,
            WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
            WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
            WINHTTP_NO_HEADER_INDEX)) {
      PLOG(ERROR) << "Crash upload failed";
      return false;
    }
    LOG_IF(ERROR, status != 200) << "Crash upload answered " << status;
    return status == 200;
  }
};

ReportUploader* g_uploader = nullptr;

}  // namespace

ReportUploader& GetReportUploader() {
  static WinHttpUploader real;
  return g_uploader ? *g_uploader : real;
}

ScopedReportUploaderOverride::ScopedReportUploaderOverride(
    ReportUploader* uploader)
    : previous_(g_uploader) {
  g_uploader = uploader;
}

ScopedReportUploaderOverride::~ScopedReportUploaderOverride() {
  g_uploader = previous_;
}

}  // namespace kit
