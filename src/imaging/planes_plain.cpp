// Plane conversion, plainly: bit 7 - i of plane p's byte is bit p of pixel i's index.
#include <bit>
#include <cstring>

#include "imaging/codec_kernels.h"

namespace bacsim::pcx::kernels {
namespace {

// kSpread[b]: the 8 bits of b as 8 bytes of 0 or 1 in memory order, leftmost pixel first.
struct SpreadTable {
  uint64_t t[256];
  constexpr SpreadTable() : t() {
    for (int b = 0; b < 256; ++b) {
      uint8_t bytes[8] = {};
      for (int i = 0; i < 8; ++i) bytes[i] = uint8_t((b >> (7 - i)) & 1);
      uint64_t v = 0;
      for (int i = 7; i >= 0; --i) v = v << 8 | bytes[i];  // little-endian words
      t[b] = v;
    }
  }
};
constexpr SpreadTable kSpread;

inline uint64_t Spread(uint8_t b) {
  uint64_t v = kSpread.t[b];
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The loop for a given number of planes, so that the count is no test inside it.
template <int kPlanes, bool kSpread15>
void Groups(const uint8_t* const plane[4], int count, uint8_t* out) {
  for (int g = 0; g < count; ++g) {
    uint64_t v = 0;
    if constexpr (kSpread15) {
      v = Spread(plane[0][g]) * 15;
    } else {
      for (int p = 0; p < kPlanes; ++p) v |= Spread(plane[p][g]) << p;
    }
    std::memcpy(out + size_t(g) * 8, &v, 8);
  }
}

}  // namespace

void PlanesToIndicesPlain(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out) {
  int planes = 0;  // the planes a picture lacks are its last ones
  while (planes < 4 && plane[planes]) ++planes;
  if (spread15) return Groups<1, true>(plane, count, out);
  switch (planes) {
    case 1: return Groups<1, false>(plane, count, out);
    case 2: return Groups<2, false>(plane, count, out);
    case 3: return Groups<3, false>(plane, count, out);
    case 4: return Groups<4, false>(plane, count, out);
    default: return Groups<0, false>(plane, count, out);
  }
}

}  // namespace bacsim::pcx::kernels
