// The PNG writer: chunks with their CRCs around one zlib stream in a single fixed-code
// deflate block. Greedy matching at two distances only (one byte back, one row back)
// finds almost everything a screen of flat areas and repeated rows offers.
#include "imaging/png.h"

#include <algorithm>
#include <string_view>

namespace bacsim::png {
namespace {

// ---- Checksums ---------------------------------------------------------------------

const std::array<uint32_t, 256>& CrcTable() {
  // The table is built once, on the first call, and each later call returns the same array.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // One step per bit, lowest bit first. 0xEDB88320 is the CRC-32 polynomial in reflected bit
      // order, which is why the shift goes right and why Crc indexes the table with the low byte
      // of its register.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// The complements at entry and exit cancel between calls, so passing an earlier result as crc
// continues that checksum over more data. With the default 0 the register starts as all ones, and
// empty input gives 0.
uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = CrcTable()[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t v : data) {
    // Reducing after each byte keeps both sums below 65521, so the additions cannot overflow and
    // each sum fits its 16-bit half of the result. Empty data gives 1.
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// ---- Deflate -----------------------------------------------------------------------

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>* out) : out_(out) {}
  // Plain values go least significant bit first.
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // Huffman codes go most significant bit first.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Serves two callers: Bit when a byte is full, and Deflate at the end, where the unused high
  // bits of a partial byte go out as zeros. On a byte boundary it appends nothing.
  void Finish() {
    if (used_ > 0) out_->push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t b) {
    current_ |= uint8_t(b << used_);
    if (++used_ == 8) Finish();
  }
  std::vector<uint8_t>* out_;
  uint8_t current_ = 0;
  int used_ = 0;
};

// The fixed literal/length code.
void Symbol(BitWriter& w, int symbol) {
  // The ranges have different code lengths, so the first code of each is its own constant. Symbol
  // 65 becomes 0x71 in 8 bits, and symbol 256 becomes seven zero bits.
  if (symbol < 144)
    w.Code(0x30 + symbol, 8);
  else if (symbol < 256)
    w.Code(0x190 + (symbol - 144), 9);
  else if (symbol < 280)
    w.Code(symbol - 256, 7);
  else
    w.Code(0xC0 + (symbol - 280), 8);
}

// Indexed by length symbol minus 257. Length 258 has an entry of its own with no extra bits, and
// the search from the top in Match finds it before the 227 entry.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kMinMatch = 3, kMaxMatch = 258, kMaxDistance = 32768;

// Needs length 3..258 and distance 1..32768; below those minimums the downward searches would run
// off the tables. Length 20 at distance 81 picks l = 12, so symbol 269 with 1 in 2 extra bits,
// then d = 12 with 16 in 5 extra bits. The distance index goes out as a Huffman code, the
// remainders as plain values.
void Match(BitWriter& w, int length, int distance) {
  int l = 28;
  while (kLengthBase[l] > length) --l;
  Symbol(w, 257 + l);
  w.Bits(uint32_t(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  w.Code(uint32_t(d), 5);
  w.Bits(uint32_t(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

int MatchLength(const std::vector<uint8_t>& data, size_t at, size_t distance) {
  // A distance beyond at would read before the start of the data. Returning 0 makes Deflate fall
  // back to a literal.
  if (distance == 0 || distance > at || distance > size_t(kMaxDistance)) return 0;
  size_t limit = std::min(data.size() - at, size_t(kMaxMatch));
  // The compared ranges may overlap, as they do at distance 1. Ten equal bytes at the start of the
  // data thus become one literal and a match of length 9.
  size_t n = 0;
  while (n < limit && data[at + n] == data[at + n - distance]) ++n;
  return int(n);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, size_t row) {
  std::vector<uint8_t> out;
  BitWriter w(&out);
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  size_t i = 0;
  while (i < data.size()) {
    int run = MatchLength(data, i, 1);
    // With a row of 1 this search would only repeat the one before it.
    int up = row > 1 ? MatchLength(data, i, row) : 0;
    int length = std::max(run, up);
    if (length >= kMinMatch) {
      // A tie goes to distance 1, whose code needs no extra bits. The cast of row is in range
      // because up is above zero only when row is at most kMaxDistance.
      Match(w, length, up > run ? int(row) : 1);
      i += size_t(length);
    } else {
      Symbol(w, data[i]);
      ++i;
    }
  }
  // Symbol 256 ends the block and is needed even when data is empty. Finish must follow it, or the
  // last partial byte would be lost.
  Symbol(w, 256);
  w.Finish();
  return out;
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& data, size_t row) {
  // The zlib header: deflate with a 32 KB window, which covers kMaxDistance. The second byte makes
  // 0x7801 a multiple of 31, as the format demands.
  std::vector<uint8_t> out = {0x78, 0x01};
  std::vector<uint8_t> body = Deflate(data, row);
  out.insert(out.end(), body.begin(), body.end());
  // The checksum covers the uncompressed data and is stored high byte first, unlike the bit order
  // inside the deflate body.
  uint32_t adler = Adler32(data);
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(adler >> s));
  return out;
}

// ---- Chunks ------------------------------------------------------------------------

void Be32(std::vector<uint8_t>* out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>* out, std::string_view type, const std::vector<uint8_t>& body) {
  Be32(out, uint32_t(body.size()));
  // Taken after the length is written, because the CRC covers the type and body but not the
  // length.
  size_t start = out->size();
  out->insert(out->end(), type.begin(), type.end());
  out->insert(out->end(), body.begin(), body.end());
  Be32(out, Crc(out->data() + start, out->size() - start));
}

}  // namespace

Palette8 Widen(const platform::Palette& palette) {
  Palette8 out;
  for (size_t i = 0; i < palette.size(); ++i)
    out[i] = {platform::WidenDac(palette[i].r), platform::WidenDac(palette[i].g),
              platform::WidenDac(palette[i].b)};
  return out;
}

std::vector<uint8_t> EncodeIndexed(const uint8_t* indices, int width, int height,
                                   const Palette8& palette, int scale) {
  // This also keeps the divisions by scale below from dividing by zero.
  scale = std::max(scale, 1);
  const int w = width * scale, h = height * scale;
  // A width of 5 gives 4 bytes: the filter byte and three pixel bytes, the last half used.
  const size_t stride = size_t(w + 1) / 2 + 1;  // two pixels a byte, after the filter byte
  // The zero fill matters, since the pixels are merged in with |=.
  std::vector<uint8_t> raw(stride * size_t(h), 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* line = &raw[stride * size_t(y)];
    line[0] = 0;  // no filter: the matches one row back do that work
    // The division repeats each source row scale times, giving identical lines that Deflate can
    // match one stride back.
    const uint8_t* source = indices + size_t(y / scale) * size_t(width);
    for (int x = 0; x < w; ++x) {
      // The mask keeps a larger index from spilling into the neighbouring pixel, which shares the
      // byte.
      uint8_t v = source[x / scale] & 0x0F;
      line[1 + x / 2] |= (x % 2 == 0) ? uint8_t(v << 4) : v;
    }
  }

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Be32(&header, uint32_t(w));
  Be32(&header, uint32_t(h));
  header.insert(header.end(), {4, 3, 0, 0, 0});  // 4 bits, indexed, deflate, no filter, plain
  // The order is fixed by the format: IHDR first, PLTE before IDAT, IEND last.
  Chunk(&out, "IHDR", header);
  std::vector<uint8_t> colours;
  for (const Rgb8& c : palette) colours.insert(colours.end(), {c.r, c.g, c.b});
  Chunk(&out, "PLTE", colours);
  // The row distance is the full stride, filter byte included, so that equal pixels in adjacent
  // lines line up.
  Chunk(&out, "IDAT", Zlib(raw, stride));
  Chunk(&out, "IEND", {});
  return out;
}

}  // namespace bacsim::png
