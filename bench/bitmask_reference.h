// A reference for the bench only, never used by the program: the bit-mask PCX encoder
// that was tried once and not kept, rebuilt so the encoder can be timed against it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bacsim::bench {

// The same file as pcx::Encode writes (the bench checks it byte for byte), made one
// plane line at a time from masks of SSE2 compares (same as the next byte; stops a
// stretch of literals), each token found by bit scans that walk the masks' 64-bit words
// in a loop. The pixels are packed 16 at a time with SSE2, as the encoder of that time
// packed them.
std::vector<uint8_t> BitMaskReferenceEncode(const uint8_t* indices, int width, int height,
                                            size_t stride, const std::array<uint8_t, 48>& palette);

}  // namespace bacsim::bench
