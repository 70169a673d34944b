// PCX pictures: the header, the run-length decoder and the encoder. Pure functions over
// bytes; the decoder never reads or writes outside its buffers, whatever a file claims.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace bacsim::pcx {

struct Header {
  uint8_t manufacturer = 0x0A, version = 5, encoding = 1, bits_per_pixel = 1;
  uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  uint16_t hdpi = 0, vdpi = 0;
  std::array<uint8_t, 48> palette{};  // 16 × r, g, b (8-bit values)
  uint8_t planes = 4;
  uint16_t bytes_per_line = 0;
  uint16_t palette_info = 1;
  int Width() const { return int(xmax) - int(xmin) + 1; }
  int Height() const { return int(ymax) - int(ymin) + 1; }
};

// False when fewer than 128 bytes are there.
bool ParseHeader(const uint8_t* data, size_t size, Header* header);
void WriteHeader(const Header& header, uint8_t out[128]);

// Decodes the picture into an index image of Width() × Height() (planes the picture lacks
// are zero bits). Stops at the last line; data running short leaves the rest 0.
// Returns false when the header is unusable (not 1 bit per pixel, more than 4 planes…).
bool Decode(const uint8_t* data, size_t size, std::vector<uint8_t>* indices, int* width,
            int* height);

// Encodes width × height indices (0..15) as version 5, run-length, 1 bit, 4 planes, with
// the given 16-colour palette (8-bit values) in the header.
std::vector<uint8_t> Encode(const uint8_t* indices, int width, int height, int stride,
                            const std::array<uint8_t, 48>& palette);

}  // namespace bacsim::pcx
