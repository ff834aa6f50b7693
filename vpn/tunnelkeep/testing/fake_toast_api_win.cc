#include "vpn/tunnelkeep/testing/fake_toast_api_win.h"

#include <cstdio>
#include <cwctype>
#include <utility>

#include "kit/string_conversions.h"

namespace vpn::test_support {
namespace {

const char* CallName(FakeToastApi::Call call) {
  switch (call) {
    case FakeToastApi::Call::kGetToastNotificationManager:
      return "GetToastNotificationManager";
    case FakeToastApi::Call::kCreateToastNotifierWithId:
      return "CreateToastNotifierWithId";
    case FakeToastApi::Call::kGetSetting:
      return "GetSetting";
    case FakeToastApi::Call::kCreateToastNotification:
      return "CreateToastNotification";
    case FakeToastApi::Call::kShow:
      return "Show";
  }
  return "?";
}

bool IsNameCharacter(wchar_t c) {
  return std::iswalnum(c) || c == L'_' || c == L'-' || c == L':' || c == L'.';
}

// Reads a name at `*i`; empty when there is none.
std::wstring_view ReadName(std::wstring_view xml, size_t* i) {
  const size_t start = *i;
  while (*i < xml.size() && IsNameCharacter(xml[*i])) ++*i;
  return xml.substr(start, *i - start);
}

void SkipSpace(std::wstring_view xml, size_t* i) {
  while (*i < xml.size() && std::iswspace(xml[*i])) ++*i;
}

// A reference at `*i` (its "&"), moved past.
bool ReadReference(std::wstring_view xml, size_t* i) {
  const size_t end = xml.find(L';', *i);
  if (end == std::wstring_view::npos) return false;
  const std::wstring_view name = xml.substr(*i + 1, end - *i - 1);
  *i = end + 1;
  for (std::wstring_view named : {L"amp", L"lt", L"gt", L"quot", L"apos"}) {
    if (name == named) return true;
  }
  if (name.size() < 2 || name[0] != L'#') return false;
  const bool hex = name[1] == L'x';
  const std::wstring_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  for (wchar_t c : digits) {
    if (hex ? !std::iswxdigit(c) : !std::iswdigit(c)) return false;
  }
  return true;
}

}  // namespace

class FakeToastApi::Notification : public ToastNotification {
 public:
  Notification(FakeToastApi* api, std::wstring xml)
      : api_(api), xml_(std::move(xml)) {
    ++api_->live_objects_;
  }
  ~Notification() override { --api_->live_objects_; }

  const std::wstring& xml() const { return xml_; }

 private:
  FakeToastApi* const api_;
  const std::wstring xml_;
};

class FakeToastApi::Notifier : public ToastNotifier {
 public:
  Notifier(FakeToastApi* api, std::wstring app_id)
      : api_(api), app_id_(std::move(app_id)) {
    ++api_->live_objects_;
  }
  ~Notifier() override { --api_->live_objects_; }

  HRESULT GetSetting(int* setting) override {
    const HRESULT result = api_->Answer(Call::kGetSetting, L"", S_OK);
    if (SUCCEEDED(result)) *setting = api_->setting_;
    return result;
  }
  HRESULT Show(ToastNotification& notification) override {
    const std::wstring& xml = static_cast<Notification&>(notification).xml();
    const HRESULT result =
        api_->Answer(Call::kShow, app_id_ + L" " + xml, S_OK);
    if (SUCCEEDED(result)) api_->shown_.push_back({app_id_, xml});
    return result;
  }

 private:
  FakeToastApi* const api_;
  const std::wstring app_id_;
};

class FakeToastApi::Manager : public ToastNotificationManager {
 public:
  explicit Manager(FakeToastApi* api) : api_(api) { ++api_->live_objects_; }
  ~Manager() override { --api_->live_objects_; }

  HRESULT CreateToastNotifierWithId(
      std::wstring_view app_id,
      std::unique_ptr<ToastNotifier>* notifier) override {
    const HRESULT result =
        api_->Answer(Call::kCreateToastNotifierWithId, app_id, S_OK);
    if (SUCCEEDED(result))
      *notifier = std::make_unique<Notifier>(api_, std::wstring(app_id));
    return result;
  }

 private:
  FakeToastApi* const api_;
};

FakeToastApi::FakeToastApi() = default;
FakeToastApi::~FakeToastApi() = default;

HRESULT FakeToastApi::GetToastNotificationManager(
    std::unique_ptr<ToastNotificationManager>* manager) {
  const HRESULT result = Answer(Call::kGetToastNotificationManager, L"",
                                registered_ ? S_OK : REGDB_E_CLASSNOTREG);
  if (SUCCEEDED(result)) *manager = std::make_unique<Manager>(this);
  return result;
}

HRESULT FakeToastApi::CreateToastNotification(
    std::wstring_view xml, std::unique_ptr<ToastNotification>* notification) {
  const HRESULT result = Answer(Call::kCreateToastNotification, xml,
                                !registered_ ? REGDB_E_CLASSNOTREG
                                : IsWellFormedToastXml(xml) ? S_OK
                                                            : kMalformedXml);
  if (SUCCEEDED(result))
    *notification = std::make_unique<Notification>(this, std::wstring(xml));
  return result;
}

HRESULT FakeToastApi::Answer(Call call, std::wstring_view arguments,
                             HRESULT result) {
  if (const auto failure = failures_.find(call); failure != failures_.end())
    result = failure->second;
  if (recorder_) {
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08lX",
                  static_cast<unsigned long>(result));
    std::string line = CallName(call);
    if (!arguments.empty()) line += " " + kit::WideToUTF8(arguments);
    recorder_(line + " -> " + code);
  }
  return result;
}

bool IsWellFormedToastXml(std::wstring_view xml) {
  std::vector<std::wstring_view> open;
  bool root_seen = false;
  size_t i = 0;
  while (i < xml.size()) {
    const wchar_t c = xml[i];
    if (c == L'&') {
      if (open.empty() || !ReadReference(xml, &i)) return false;
      continue;
    }
    if (c != L'<') {
      if (open.empty() && !std::iswspace(c)) return false;
      ++i;
      continue;
    }
    ++i;
    if (i < xml.size() && xml[i] == L'/') {
      ++i;
      const std::wstring_view name = ReadName(xml, &i);
      SkipSpace(xml, &i);
      if (open.empty() || name != open.back() || i >= xml.size() ||
          xml[i] != L'>') {
        return false;
      }
      open.pop_back();
      ++i;
      continue;
    }
    if (open.empty() && root_seen) return false;
    const std::wstring_view name = ReadName(xml, &i);
    if (name.empty()) return false;
    for (;;) {
      SkipSpace(xml, &i);
      if (i >= xml.size()) return false;
      if (xml[i] == L'>' || xml.substr(i, 2) == L"/>") break;
      if (ReadName(xml, &i).empty()) return false;
      SkipSpace(xml, &i);
      if (i >= xml.size() || xml[i] != L'=') return false;
      ++i;
      SkipSpace(xml, &i);
      if (i >= xml.size() || (xml[i] != L'\'' && xml[i] != L'"')) return false;
      const wchar_t quote = xml[i++];
      while (i < xml.size() && xml[i] != quote) {
        if (xml[i] == L'<') return false;
        if (xml[i] == L'&') {
          if (!ReadReference(xml, &i)) return false;
        } else {
          ++i;
        }
      }
      if (i++ >= xml.size()) return false;
    }
    root_seen = true;
    if (xml[i] == L'/') {
      i += 2;
    } else {
      open.push_back(name);
      ++i;
    }
  }
  return root_seen && open.empty();
}

}  // namespace vpn::test_support
