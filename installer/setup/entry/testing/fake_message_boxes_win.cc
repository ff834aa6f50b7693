#include "installer/setup/entry/testing/fake_message_boxes_win.h"

namespace installer::test_support {

int FakeMessageBoxes::ShowMessageBox(const wchar_t* text,
                                     const wchar_t* caption, UINT type) {
  Shown shown;
  shown.text = text ? text : L"";
  if (caption) shown.caption = caption;
  shown.type = type;
  shown_.push_back(std::move(shown));
  return answer_;
}

}  // namespace installer::test_support
