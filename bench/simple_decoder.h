// A reference for the bench only, never used by the program: a simple PCX decoder of its
// own, written as one would write one without looking at ours, so that the codec's plain
// kernels and its narrowest vector target have an independent figure to be held to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bacsim::bench {

// The whole picture of a 1-bit planar PCX file as width × height colour indices into
// pixels (resized to fit); false when the file is not one.
bool SimpleDecode(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels);

// The same as a typical program writes it: the whole run-length stream into one buffer of
// plane lines, a byte at a time, then each pixel's index gathered bit by bit.
bool ByteLoopDecode(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels);

}  // namespace bacsim::bench
