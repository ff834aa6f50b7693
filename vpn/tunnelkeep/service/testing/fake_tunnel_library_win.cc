#include "vpn/tunnelkeep/service/testing/fake_tunnel_library_win.h"

#include <memory>
#include <utility>

namespace vpn::test_support {

class FakeTunnelLibrary::Loaded : public TunnelLibrary {
 public:
  explicit Loaded(FakeTunnelLibrary* fake) : fake_(fake) {}
  ~Loaded() override { fake_->Record(L"unload"); }

  bool RunTunnelService(const wchar_t* config_path) override {
    {
      std::lock_guard<std::mutex> lock(fake_->mutex_);
      fake_->last_config_path_ = kit::PathName(config_path);
    }
    fake_->Record(std::wstring(L"run ") + config_path);
    return fake_->run_(kit::PathName(config_path));
  }

 private:
  FakeTunnelLibrary* const fake_;
};

TunnelLibraryLoader FakeTunnelLibrary::Loader() {
  return [this](const kit::PathName& dir,
                DWORD* error) -> std::unique_ptr<TunnelLibrary> {
    Record(L"load " + dir.value());
    *error = load_error_;
    if (load_error_) return nullptr;
    return std::make_unique<Loaded>(this);
  };
}

std::vector<std::wstring> FakeTunnelLibrary::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

kit::PathName FakeTunnelLibrary::last_config_path() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_config_path_;
}

void FakeTunnelLibrary::Record(std::wstring line) {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(std::move(line));
}

}  // namespace vpn::test_support
