#ifndef VARNICK_NO_OP_DISASSEMBLER_H_
#define VARNICK_NO_OP_DISASSEMBLER_H_

#include "varnick/disassembler.h"

namespace varnick {

// Serves elements whose bytes are patched without reference correction: it
// accepts any image whole and finds no references.
class NoOpDisassembler : public Disassembler {
 public:
  ExecutableType GetExecutableType() const override {
    return ExecutableType::kNoOp;
  }
  std::string GetExecutableTypeName() const override { return "(Unknown)"; }
  std::vector<ReferenceKind> ListReferenceKinds() const override { return {}; }
  bool ParseImage(kit::ConstByteRange image) override {
    image_ = image;
    return true;
  }
};

}  // namespace varnick

#endif  // VARNICK_NO_OP_DISASSEMBLER_H_
