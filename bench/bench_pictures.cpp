// The bench's pictures: the program library's full screens, and three made ones that
// are hard on a run-length decoder in different ways.
#include "bench_pictures.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "imaging/pcx.h"

namespace bacsim::bench {
namespace {

constexpr int kW = 640, kH = 480;

std::string& LibraryPathSetting() {
  static std::string path = [] {
    const char* env = std::getenv("BACSIM_LIBRARY");
    return std::string(env && *env ? env : BACSIM_BENCH_LIBRARY);
  }();
  return path;
}

std::array<uint8_t, 48> GreyRamp() {
  std::array<uint8_t, 48> p{};
  for (int c = 0; c < 16; ++c)
    p[size_t(3 * c)] = p[size_t(3 * c + 1)] = p[size_t(3 * c + 2)] = uint8_t(c * 17);
  return p;
}

uint32_t NextRandom(uint32_t* state) {
  // xorshift32: fixed seeds make every run decode the same bytes.
  uint32_t x = *state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return *state = x;
}

// A smooth field of 0..15 as a photograph's shading would be.
double Shade(int x, int y) {
  return 7.5 + 4.0 * std::sin(x / 37.0) * std::cos(y / 23.0) + 3.4 * std::sin((x + 2 * y) / 91.0);
}

// Error diffusion of a smooth field to 16 levels: neighbouring pixels flip between two
// colours with no period, so plane bytes rarely repeat.
std::vector<uint8_t> Dithered() {
  std::vector<double> v(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) v[size_t(y) * kW + x] = Shade(x, y) * 0.93 + 0.3;
  std::vector<uint8_t> px(v.size());
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      size_t i = size_t(y) * kW + x;
      double q = std::clamp(std::floor(v[i] + 0.5), 0.0, 15.0);
      px[i] = uint8_t(q);
      double e = v[i] - q;
      if (x + 1 < kW) v[i + 1] += e * 7 / 16;
      if (y + 1 < kH) {
        if (x > 0) v[i + kW - 1] += e * 3 / 16;
        v[i + kW] += e * 5 / 16;
        if (x + 1 < kW) v[i + kW + 1] += e * 1 / 16;
      }
    }
  return px;
}

// Shading with strong grain: every plane byte is all but random, a quarter of them at
// C0h or above, which the encoder must escape as runs of one.
std::vector<uint8_t> PhotoNoise() {
  std::vector<uint8_t> px(size_t(kW) * kH);
  uint32_t seed = 0x9E3779B9u;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int noise = int(NextRandom(&seed) % 9) - 4;
      px[size_t(y) * kW + x] = uint8_t(std::clamp(int(Shade(x, y)) + noise, 0, 15));
    }
  return px;
}

// Every plane byte repeated exactly twice: the data are nothing but runs of two, the
// most count bytes a decoder can be handed per pixel.
std::vector<uint8_t> ShortRuns() {
  std::vector<uint8_t> px(size_t(kW) * kH);
  uint32_t seed = 12345;
  const int bpl = kW / 8;
  std::vector<uint8_t> planes(size_t(bpl) * 4);
  for (int y = 0; y < kH; ++y) {
    for (int p = 0; p < 4; ++p) {
      uint8_t prev = 0;
      for (int b = 0; b < bpl; b += 2) {
        uint8_t v;
        do v = uint8_t(NextRandom(&seed));
        while (b > 0 && v == prev);
        planes[size_t(p * bpl + b)] = planes[size_t(p * bpl + b + 1)] = prev = v;
      }
    }
    for (int x = 0; x < kW; ++x) {
      uint8_t c = 0;
      for (int p = 0; p < 4; ++p)
        if (planes[size_t(p * bpl + x / 8)] & (0x80 >> (x & 7))) c |= uint8_t(1 << p);
      px[size_t(y) * kW + x] = c;
    }
  }
  return px;
}

std::string TrimmedName(const kit::LibraryEntry& e) {
  std::string n(e.name.data(), 12);
  std::string base = n.substr(0, 8), ext = n.substr(9, 3);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool FillFromPcx(BenchPicture* p) {
  int w = 0, h = 0;
  if (pcx::Decode(p->pcx.data(), p->pcx.size(), &p->indices, &w, &h) != pcx::DecodeStatus::kOk)
    return false;
  pcx::Header header;
  pcx::ParseHeader(p->pcx.data(), p->pcx.size(), &header);
  p->palette = header.palette;
  return w == kW && h == kH;
}

std::vector<BenchPicture> LoadAll(std::string* error) {
  std::vector<BenchPicture> out;
  kit::ImageLibrary lib;
  if (kit::OpenLibrary(kit::kLibraryFileMode, ProgramLibraryPath(), &lib, nullptr, 0) != kit::kOk) {
    *error = "cannot open the picture library " + ProgramLibraryPath();
    return out;
  }
  for (const std::string& name : LibraryNames(&lib)) {
    BenchPicture p;
    p.name = name;
    p.library_path = ProgramLibraryPath();
    if (kit::ReadMember(&lib, name, &p.pcx) != kit::kOk) continue;
    pcx::Header h;
    if (!pcx::ParseHeader(p.pcx.data(), p.pcx.size(), &h) || h.Width() != kW || h.Height() != kH)
      continue;  // the small pictures are drawn in place, never as a screen
    if (FillFromPcx(&p)) out.push_back(std::move(p));
  }
  kit::CloseLibrary(&lib);

  struct Made {
    const char* name;
    std::vector<uint8_t> (*make)();
  };
  const Made made[] = {
      {"DITHER.PCX", Dithered}, {"NOISE.PCX", PhotoNoise}, {"RUNS2.PCX", ShortRuns}};
  std::vector<kit::LibraryMember> members;
  std::string made_path = ScratchDirectory() + "/MADE.LIB";
  for (const Made& m : made) {
    BenchPicture p;
    p.name = m.name;
    p.library_path = made_path;
    p.made = true;
    std::vector<uint8_t> px = m.make();
    p.pcx = pcx::Encode(px.data(), kW, kH, kW, GreyRamp());
    if (!FillFromPcx(&p) || p.indices != px) {
      *error = std::string("the made picture ") + m.name + " does not decode to itself";
      return {};
    }
    members.push_back({p.name, p.pcx});
    out.push_back(std::move(p));
  }
  if (!WriteFile(made_path, kit::BuildLibrary(members))) {
    *error = "cannot write " + made_path;
    return {};
  }
  return out;
}

}  // namespace

const std::string& ProgramLibraryPath() {
  return LibraryPathSetting();
}
void SetProgramLibraryPath(std::string path) {
  LibraryPathSetting() = std::move(path);
}

std::vector<std::string> LibraryNames(kit::ImageLibrary* lib) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < lib->count; ++i) {
    if (kit::LoadDirectoryWindow(lib, int(i)) != kit::kOk) break;
    names.push_back(TrimmedName(lib->window[size_t(int(i) - lib->windowFirst)]));
  }
  return names;
}

const std::vector<BenchPicture>& Pictures(std::string* error) {
  static std::string load_error;
  static const std::vector<BenchPicture> pictures = LoadAll(&load_error);
  if (error) *error = load_error;
  return pictures;
}

const std::string& ScratchDirectory() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/bacsim-bench-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

void RemoveScratchDirectory() {
  std::error_code ec;
  if (ScratchDirectory() != "/tmp") std::filesystem::remove_all(ScratchDirectory(), ec);
}

}  // namespace bacsim::bench
