#include "installer/setup/entry/message_box_win.h"

namespace installer {
namespace {

class SystemMessageBoxes : public MessageBoxes {
 public:
  int ShowMessageBox(const wchar_t* text, const wchar_t* caption,
                     UINT type) override {
    return ::MessageBoxW(nullptr, text, caption, type);
  }
};

MessageBoxes* g_message_boxes_override = nullptr;

}  // namespace

MessageBoxes& GetMessageBoxes() {
  static SystemMessageBoxes* boxes = new SystemMessageBoxes();
  return g_message_boxes_override ? *g_message_boxes_override : *boxes;
}

ScopedMessageBoxesOverride::ScopedMessageBoxesOverride(MessageBoxes* boxes)
    : previous_(g_message_boxes_override) {
  g_message_boxes_override = boxes;
}

ScopedMessageBoxesOverride::~ScopedMessageBoxesOverride() {
  g_message_boxes_override = previous_;
}

}  // namespace installer
