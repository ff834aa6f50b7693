#ifndef VARNICK_DISASSEMBLER_FACTORY_H_
#define VARNICK_DISASSEMBLER_FACTORY_H_

#include <memory>

#include "kit/byte_cursor.h"
#include "varnick/disassembler.h"
#include "varnick/executable_type.h"

namespace varnick {

// The disassembler of `type` that accepted `image`; nothing for a type without
// one or an image it rejects.
std::unique_ptr<Disassembler> MakeDisassembler(kit::ConstByteRange image,
                                               ExecutableType type);

}  // namespace varnick

#endif  // VARNICK_DISASSEMBLER_FACTORY_H_
