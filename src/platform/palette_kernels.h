// The palette conversion's inner loops, each in a plain form (palette_plain.cpp) that
// reads as the definition and a vector form (palette_hwy.cpp) written once for every
// instruction set and chosen at run time. Both give the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bacsim::platform::kernels {

// n pixels of a row of indices (only the low four bits count) as colours[index], each
// written scale times across into dst.
void ConvertRowPlain(const uint8_t* src, int n, const uint32_t colours[16], int scale,
                     uint32_t* dst);
// The same for scale 1 or 2; at scale 2 the row also goes to dst2 (the next output row).
// With stream set, aligned pieces are written past the cache.
void ConvertRow(const uint8_t* src, int n, const uint32_t colours[16], int scale, uint32_t* dst,
                uint32_t* dst2, bool stream);

// Brings h rows of w pixels of shown (rows stride bytes apart) up to now, and converts
// what changed onto out (rows pitch bytes apart, at scale 1 or 2), writing only the
// output pieces whose pixels changed. Row y's first and one past its last changed column
// go to first[y] and last[y] (first >= last: none). w is at least 64. Returns false, having
// done nothing, on a processor without vector steps.
bool ConvertChangedRows(uint8_t* shown, const uint8_t* now, size_t stride, int w, int h,
                        const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                        bool stream, int* first, int* last);

}  // namespace bacsim::platform::kernels
