#ifndef VARNICK_DISASSEMBLER_H_
#define VARNICK_DISASSEMBLER_H_

// What a disassembler offers reference correction: references, the scanners
// and rewriters of each kind, and the Disassembler interface.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/executable_type.h"

namespace varnick {

// A pointer or branch inside an element image: the bytes at `location` hold
// `target`.
struct Reference {
  uint32_t location = 0;
  uint32_t target = 0;

  friend bool operator==(const Reference&, const Reference&) = default;
};

// Yields the references of one kind inside fixed bounds, each once, in an order
// that another scanner over the same image and bounds repeats (reference deltas
// are consumed in it).
class ReferenceScanner {
 public:
  virtual ~ReferenceScanner() = default;
  virtual std::optional<Reference> Next() = 0;
};

// Writes a reference's target into the image, in the kind's encoding.
class ReferenceRewriter {
 public:
  virtual ~ReferenceRewriter() = default;
  virtual void Put(Reference reference) = 0;
};

// Handed out by a kind for which the image holds no data.
class EmptyReferenceScanner : public ReferenceScanner {
 public:
  std::optional<Reference> Next() override { return std::nullopt; }
};

class NoOpReferenceRewriter : public ReferenceRewriter {
 public:
  void Put(Reference) override {}
};

// Combines the displacement of a reference in one image with the instruction
// bytes at a place in another; the view stays valid until the next call or the
// mixer's end.
class ReferenceMixer {
 public:
  virtual ~ReferenceMixer() = default;
  virtual kit::ConstByteRange MixReferenceBytes(
      uint32_t source_offset, uint32_t instruction_offset) = 0;
};

class Disassembler;

// One kind of reference a disassembler finds. Kinds sharing a `pool_tag` share
// one target list and one extra-target list of the patch.
struct ReferenceKind {
  using ScannerMaker = std::unique_ptr<ReferenceScanner> (Disassembler::*)(
      uint32_t lower, uint32_t upper);
  using RewriterMaker = std::unique_ptr<ReferenceRewriter> (Disassembler::*)(
      kit::MutableByteRange image);
  using MixerMaker = std::unique_ptr<ReferenceMixer> (Disassembler::*)(
      kit::ConstByteRange displacement_source,
      kit::ConstByteRange instruction_source);

  uint32_t width = 0;    // Bytes the reference occupies: 2, 4 or 8.
  uint8_t type_tag = 0;  // Position of the kind in its disassembler's list.
  uint8_t pool_tag = 0;
  // A scanner over the references whose location lies in [lower, upper).
  ScannerMaker make_reader = nullptr;
  // A rewriter into `image`, the writable view of the element this disassembler
  // parsed.
  RewriterMaker make_writer = nullptr;
  // Only the ARM branch kinds have one; applying a patch never uses it.
  MixerMaker make_mixer = nullptr;
};

// Lets a derived class name its own member functions in its kind list.
template <typename Derived>
ReferenceKind MakeReferenceKind(
    uint32_t width, uint8_t type_tag, uint8_t pool_tag,
    std::unique_ptr<ReferenceScanner> (Derived::*make_reader)(uint32_t,
                                                              uint32_t),
    std::unique_ptr<ReferenceRewriter> (Derived::*make_writer)(
        kit::MutableByteRange)) {
  return {width, type_tag, pool_tag,
          static_cast<ReferenceKind::ScannerMaker>(make_reader),
          static_cast<ReferenceKind::RewriterMaker>(make_writer)};
}

template <typename Derived>
ReferenceKind MakeReferenceKind(
    uint32_t width, uint8_t type_tag, uint8_t pool_tag,
    std::unique_ptr<ReferenceScanner> (Derived::*make_reader)(uint32_t,
                                                              uint32_t),
    std::unique_ptr<ReferenceRewriter> (Derived::*make_writer)(
        kit::MutableByteRange),
    std::unique_ptr<ReferenceMixer> (Derived::*make_mixer)(
        kit::ConstByteRange, kit::ConstByteRange)) {
  ReferenceKind kind =
      MakeReferenceKind(width, type_tag, pool_tag, make_reader, make_writer);
  kind.make_mixer = static_cast<ReferenceKind::MixerMaker>(make_mixer);
  return kind;
}

// Reads one executable element image and offers the kinds of references it
// holds.
class Disassembler {
 public:
  virtual ~Disassembler() = default;
  virtual ExecutableType GetExecutableType() const = 0;
  virtual std::string GetExecutableTypeName() const = 0;
  // Entry i has type tag i.
  virtual std::vector<ReferenceKind> ListReferenceKinds() const = 0;
  // Accepts or rejects `image`; on success the kept view may be shorter than
  // `image` (cut to what the executable's own headers cover).
  virtual bool ParseImage(kit::ConstByteRange image) = 0;

  kit::ConstByteRange image() const { return image_; }
  uint64_t size() const { return image_.size(); }

  std::unique_ptr<ReferenceScanner> MakeScanner(const ReferenceKind& kind,
                                                uint32_t lower,
                                                uint32_t upper) {
    return (this->*kind.make_reader)(lower, upper);
  }
  std::unique_ptr<ReferenceRewriter> MakeRewriter(const ReferenceKind& kind,
                                                  kit::MutableByteRange image) {
    return (this->*kind.make_writer)(image);
  }
  // Nothing for a kind without a mixer.
  std::unique_ptr<ReferenceMixer> MakeMixer(
      const ReferenceKind& kind, kit::ConstByteRange displacement_source,
      kit::ConstByteRange instruction_source) {
    if (!kind.make_mixer) return nullptr;
    return (this->*kind.make_mixer)(displacement_source, instruction_source);
  }

 protected:
  kit::ConstByteRange image_;
};

}  // namespace varnick

#endif  // VARNICK_DISASSEMBLER_H_
