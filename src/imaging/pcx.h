// PCX pictures: the header, the run-length decoder and the encoder. Pure functions over
// bytes; the decoder never reads or writes outside its buffers, whatever a file claims.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bacsim::pcx {

inline constexpr size_t kHeaderSize = 128;

struct Header {
  uint8_t manufacturer = 0x0A, version = 5, encoding = 1, bitsPerPixel = 1;
  uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  uint16_t hdpi = 0, vdpi = 0;
  std::array<uint8_t, 48> palette{};  // 16 × r, g, b (8-bit values)
  uint8_t planes = 4;
  uint16_t bytesPerLine = 0;
  uint16_t paletteInfo = 1;
  int Width() const { return int(xmax) - int(xmin) + 1; }
  int Height() const { return int(ymax) - int(ymin) + 1; }
};

// False when fewer than 128 bytes are there.
bool ParseHeader(const uint8_t* data, size_t size, Header* header);
void WriteHeader(const Header& header, uint8_t out[128]);

enum class DecodeStatus {
  kOk,
  kNotPcx,  // manufacturer byte not 0Ah, or no whole header
  kUnfit,   // not 1 bit per pixel, 0 or more than 4 planes, or a geometry no decoder can follow
};

// Whether a picture with this header can be decoded for a 1-bit, 4-plane display.
DecodeStatus CheckHeader(const Header& header);

// The run-length data after the header. The decoder pulls bytes from [next, end) and asks
// refill for more when they run out; refill returns false at the end of the data.
struct ByteSource {
  const uint8_t* next = nullptr;
  const uint8_t* end = nullptr;
  std::function<bool(ByteSource&)> refill;
};

// How the picture's planes become colour indices.
enum class PlaneFill {
  kZero,    // planes the picture lacks are zero bits (an off-screen buffer)
  kScreen,  // as on the VGA: one plane goes to all four (0 or 15), two or three planes
            // only to their own planes, leaving the others' bits as they were
};

// Where a decoded picture goes: a width × height index image with its top-left pixel at
// pixels, rows stride bytes apart. The picture's top left lands at x, y; whatever falls
// outside the target is dropped.
struct Target {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  size_t stride = 0;
  int x = 0, y = 0;
  PlaneFill fill = PlaneFill::kZero;
};

// Decodes the picture after its header into the target. Stops at the last line of the
// picture (or the target's bottom, whichever comes first); data running short decode
// as zero bytes.
DecodeStatus DecodeTo(const Header& header, ByteSource& source, const Target& target);

// The whole picture of a PCX file in memory as a Width() × Height() index image.
DecodeStatus Decode(const uint8_t* data, size_t size, std::vector<uint8_t>* indices, int* width,
                    int* height);

// Encodes width × height indices (0..15) as version 5, run-length, 1 bit, 4 planes, an
// even number of bytes per line, with the given 16-colour palette (8-bit values) in the
// header; the header's Xmin, Ymin are xmin, ymin.
std::vector<uint8_t> Encode(const uint8_t* indices, int width, int height, size_t stride,
                            const std::array<uint8_t, 48>& palette, int xmin = 0, int ymin = 0);

}  // namespace bacsim::pcx
