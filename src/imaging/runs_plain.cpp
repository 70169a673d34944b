// Run-length decoding, plainly: a byte below C0h is itself; a byte of C0h or more gives
// its low six bits' count of the byte after it.
#include <cstring>

#include "imaging/codec_kernels.h"

namespace bacsim::pcx::kernels {

uint8_t DecodeRunsPlain(const uint8_t*& p_io, const uint8_t* e, uint8_t*& out_io, uint8_t* stop) {
  const uint8_t* p = p_io;
  uint8_t* out = out_io;
  uint8_t value = 0;
  while (out < stop && e - p >= 8) {
    const uint8_t b = *p++;
    if (b < 0xC0) {
      *out++ = b;
      continue;
    }
    const unsigned count = b & 0x3Fu;
    value = *p++;
    // Eight bytes a store, past the count into the slack: cheaper than a call to memset
    // for runs this short.
    const uint64_t word = value * 0x0101010101010101ull;
    for (unsigned i = 0; i < count; i += 8) std::memcpy(out + i, &word, 8);
    out += count;
  }
  p_io = p;
  out_io = out;
  return value;
}

}  // namespace bacsim::pcx::kernels
