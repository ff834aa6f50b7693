#include <windows.h>
// winhttp.h needs the types of windows.h.
#include <winhttp.h>

#include <string>

#include "kit/crash/report_uploader.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/system_library.h"

namespace kit {
namespace {

// WinHTTP, loaded when a report is first sent. Imported, it would be loaded
// (with the proxy resolver it brings) at the start of every program that
// reports its crashes, while only the handler ever sends; under Wine that
// is a good part of a small program's start.
struct WinHttp {
  template <typename F>
  F Get(const char* name) const {
    return library.GetFunction<F>(name);
  }
  bool available() const {
    return crack_url && open && connect && open_request && send_request &&
           receive_response && query_headers && close_handle;
  }

  const SystemLibrary library{L"winhttp.dll"};
  const decltype(&::WinHttpCrackUrl) crack_url =
      Get<decltype(crack_url)>("WinHttpCrackUrl");
  const decltype(&::WinHttpOpen) open = Get<decltype(open)>("WinHttpOpen");
  const decltype(&::WinHttpConnect) connect =
      Get<decltype(connect)>("WinHttpConnect");
  const decltype(&::WinHttpOpenRequest) open_request =
      Get<decltype(open_request)>("WinHttpOpenRequest");
  const decltype(&::WinHttpSendRequest) send_request =
      Get<decltype(send_request)>("WinHttpSendRequest");
  const decltype(&::WinHttpReceiveResponse) receive_response =
      Get<decltype(receive_response)>("WinHttpReceiveResponse");
  const decltype(&::WinHttpQueryHeaders) query_headers =
      Get<decltype(query_headers)>("WinHttpQueryHeaders");
  const decltype(&::WinHttpCloseHandle) close_handle =
      Get<decltype(close_handle)>("WinHttpCloseHandle");
};

struct InternetHandle {
  InternetHandle(const WinHttp& win_http, HINTERNET handle)
      : win_http(win_http), handle(handle) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (handle) win_http.close_handle(handle);
  }
  const WinHttp& win_http;
  HINTERNET handle;
};

class WinHttpUploader : public ReportUploader {
 public:
  bool Post(const std::string& url, const std::string& content_type,
            const std::string& body) override {
    // Kept for the process's life once loaded: a handler sends its reports
    // one after another as it ends.
    static const WinHttp* const win_http = new WinHttp();
    if (!win_http->available()) {
      PLOG(ERROR) << "Crash upload impossible: WinHTTP not loaded";
      return false;
    }
    const WinHttp& http = *win_http;
    const std::wstring wide_url = UTF8ToWide(url);
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!http.crack_url(wide_url.c_str(), 0, 0, &parts)) {
      PLOG(ERROR) << "Crash upload address not usable";
      return false;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path =
        std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
        std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    InternetHandle session(
        http, http.open(L"KitCrashUpload/1", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                        WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    InternetHandle connection(
        http, session.handle
                  ? http.connect(session.handle, host.c_str(), parts.nPort, 0)
                  : nullptr);
    InternetHandle request(
        http, connection.handle
                  ? http.open_request(connection.handle, L"POST", path.c_str(),
                                      nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      parts.nScheme == INTERNET_SCHEME_HTTPS
                                          ? WINHTTP_FLAG_SECURE
                                          : 0)
                  : nullptr);
    const std::wstring headers =
        L"Content-Type: " + UTF8ToWide(content_type) + L"\r\n";
    DWORD status = 0;
    DWORD status_size = sizeof(status);
    if (!request.handle ||
        !http.send_request(
            request.handle, headers.c_str(), static_cast<DWORD>(-1),
            const_cast<char*>(body.data()), static_cast<DWORD>(body.size()),
            static_cast<DWORD>(body.size()), 0) ||
        !http.receive_response(request.handle, nullptr) ||
        !http.query_headers(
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
