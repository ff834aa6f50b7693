#include "kit/system_error.h"

#include <string>

#include "kit/system_calls.h"

namespace kit {

std::string SystemErrorText(unsigned long error) {
  std::string text = RawSystemErrorText(error);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "Unknown error" : text;
}

}  // namespace kit
