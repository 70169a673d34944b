// Pictures for the imaging tests, made the way other encoders make them: raw plane
// lines of any count and length, run-length coded over the whole stream or line by
// line, and small image libraries written to a temporary directory.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imaging/library.h"
#include "imaging/pcx.h"

namespace bacsim::testing {

inline std::vector<uint8_t> RandomIndices(int w, int h, uint32_t seed, int colours = 16) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> px(size_t(w) * size_t(h));
  // Blocks of colour, so that runs of every length appear, and some noise.
  for (size_t i = 0; i < px.size();) {
    uint8_t c = uint8_t(rng() % unsigned(colours));
    size_t n = 1 + rng() % 40;
    for (size_t k = 0; k < n && i < px.size(); ++k) px[i++] = c;
  }
  return px;
}

// The uncoded data: for each row, `planes` plane lines of bpl bytes; bytes past the
// width are filled with `pad` (a reader must drop them).
inline std::vector<uint8_t> RawPlanes(const std::vector<uint8_t>& px, int w, int h, int planes,
                                      int bpl, uint8_t pad = 0) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; ++y)
    for (int p = 0; p < planes; ++p) {
      std::vector<uint8_t> line(size_t(bpl), 0);
      for (int x = 0; x < w; ++x)
        if (px[size_t(y) * size_t(w) + size_t(x)] & (1 << p))
          line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
      // Padding bits of the last used byte stay 0; whole bytes past it get pad.
      for (int b = (w + 7) / 8; b < bpl; ++b) line[size_t(b)] = pad;
      raw.insert(raw.end(), line.begin(), line.end());
    }
  return raw;
}

// Run-length codes a byte stream without regard to line ends, so runs cross plane lines
// and rows, the way some encoders do.
inline std::vector<uint8_t> RleStream(const std::vector<uint8_t>& raw, size_t max_run = 63) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < raw.size();) {
    size_t n = 1;
    while (i + n < raw.size() && n < max_run && raw[i + n] == raw[i]) ++n;
    if (n > 1 || raw[i] >= 0xC0) out.push_back(uint8_t(0xC0 | n));
    out.push_back(raw[i]);
    i += n;
  }
  return out;
}

inline pcx::Header HeaderFor(int w, int h, int planes, int bpl) {
  pcx::Header hd;
  hd.xmin = 10;  // the position comes from the caller, never from Xmin and Ymin
  hd.ymin = 20;
  hd.xmax = uint16_t(10 + w - 1);
  hd.ymax = uint16_t(20 + h - 1);
  hd.planes = uint8_t(planes);
  hd.bytesPerLine = uint16_t(bpl);
  for (int i = 0; i < 48; ++i) hd.palette[size_t(i)] = uint8_t(i * 5);
  return hd;
}

inline std::vector<uint8_t> WithHeader(const pcx::Header& hd, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file(pcx::kHeaderSize);
  pcx::WriteHeader(hd, file.data());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// What a buffer holds after decoding: the planes a picture lacks are zero bits.
inline std::vector<uint8_t> KeepPlanes(std::vector<uint8_t> px, int planes) {
  for (uint8_t& c : px) c &= uint8_t((1 << planes) - 1);
  return px;
}

inline std::array<uint8_t, 48> TestPalette() {
  std::array<uint8_t, 48> p{};
  for (int i = 0; i < 48; ++i) p[size_t(i)] = uint8_t(((i * 7 + 3) % 64) * 4);
  return p;
}

// A fresh directory under the system's temporary directory, removed at the end.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "bacsim-imaging-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace bacsim::testing
