// Turning the frame of colour indices into what a window shows: which parts changed
// since the last frame, and those parts as 32-bit pixels at a whole multiple of their
// size. Free of any window library, so every backend (and the tests) can use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bacsim::platform {

struct FrameRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// Copies n bytes between two frame-sized buffers. One memcpy of a whole frame falls into
// a slow path on some CPUs when the destination lies a few bytes past the source modulo
// a page (many times slower; the bench's memcpy floor is kept clear of it for that
// reason); copies of up to 2 KB never take that path, whatever the two addresses.
void CopyFrameBytes(uint8_t* dst, const uint8_t* src, size_t n);

// The parts of a width × height frame (rows stride bytes apart) where now differs from
// before: each a run of consecutive changed rows with the columns its rows changed in.
// Rectangles are appended to out in order from the top.
void ChangedBands(const uint8_t* before, const uint8_t* now, int width, int height, size_t stride,
                  std::vector<FrameRect>* out);

// How the conversion is done: each path gives the same pixels. kVector, the one to use,
// is the widest vector kernel this processor runs (the plain one in a build without
// them); kPlain is the definition the tests hold it to.
enum class ConvertPath { kPlain, kVector };

// Writes rectangle r of a frame of indices (rows stride bytes apart; only the low four
// bits of an index count) as colours[index], each pixel scale × scale. out points at
// the output pixel of the frame's top-left corner; output rows are pitch bytes apart.
// With stream set, the vector path writes aligned pieces past the cache (see
// ConvertChanges).
void ConvertRect(const uint8_t* indices, size_t stride, const FrameRect& r,
                 const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                 ConvertPath path, bool stream = false);

// Brings shown up to now inside within and writes what changed onto the output, as
// ConvertRect would write all of within: the comparison and the conversion in one pass,
// so rows and pixels that did not change are neither copied nor converted. The vector
// path writes only the pieces of each output row whose pixels changed; the rest
// of the output must still hold what shown held. Appends the changed bands, as
// ChangedBands gives them. With stream set, whole aligned pieces bypass the cache:
// a window's pixels are read next by the display, not by this program.
void ConvertChanges(uint8_t* shown, const uint8_t* now, size_t stride, const FrameRect& within,
                    const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                    ConvertPath path, bool stream, std::vector<FrameRect>* bands);

}  // namespace bacsim::platform
