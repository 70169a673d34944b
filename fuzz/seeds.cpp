// The fuzzers' starting inputs, made from the real picture library: small pieces of its
// pictures, small libraries of its small members, and a few files broken in the ways
// that matter (short, lying counts and offsets, headers no decoder can follow).
#include <algorithm>
#include <cstring>

#include "imaging/library.h"
#include "imaging/pcx.h"
#include "support.h"
#include "targets.h"

namespace bacsim::fuzz {
namespace {

struct Member {
  std::string name;  // as stored, 8.3 with spaces
  std::vector<uint8_t> data;
};

std::vector<Member> Members(const std::vector<uint8_t>& lib) {
  std::vector<Member> out;
  if (lib.size() < 128) return out;
  const uint32_t count = Word(lib.data() + 94);
  for (uint32_t i = 0; i < count && 128 + size_t(i + 1) * 26 <= lib.size(); ++i) {
    const uint8_t* e = lib.data() + 128 + size_t(i) * 26;
    const uint32_t off = Long(e + 14), len = Long(e + 18);
    if (off > lib.size() || len > lib.size() - off) continue;
    std::string name(reinterpret_cast<const char*>(e + 1), 12);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    out.push_back({name, {lib.begin() + off, lib.begin() + off + len}});
  }
  return out;
}

void PutWord(std::vector<uint8_t>& v, size_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}
void PutLong(std::vector<uint8_t>& v, size_t at, uint32_t l) {
  for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(l >> (8 * i));
}

// Pieces of the real pictures, 64 × 40 (the size the decoder's logic needs: lines, runs
// across line ends, part bytes, every plane), encoded as the program saves a screen.
// Whole screens would make every execution decode 300 000 pixels, and the fuzzer would
// try a few dozen inputs a second instead of thousands.
constexpr int kPieceW = 64, kPieceH = 40;

void AddPieces(const Member& m, std::vector<Seed>* seeds) {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  if (pcx::Decode(m.data.data(), m.data.size(), &pixels, &w, &h) != pcx::DecodeStatus::kOk) return;
  pcx::Header header;
  pcx::ParseHeader(m.data.data(), m.data.size(), &header);
  if (w <= kPieceW * 2 && h <= kPieceH * 2) {
    seeds->push_back({m.name, m.data});  // small enough as it is
    return;
  }
  // The top left corner and two places where the screens have their buttons and text.
  const int places[][2] = {{0, 0}, {w / 2 - 13, h / 2 - 7}, {w - kPieceW - 3, h - kPieceH}};
  int k = 0;
  for (const auto& at : places) {
    const int x = std::clamp(at[0], 0, std::max(0, w - kPieceW));
    const int y = std::clamp(at[1], 0, std::max(0, h - kPieceH));
    const int pw = std::min(kPieceW, w - x), ph = std::min(kPieceH, h - y);
    seeds->push_back({m.name + "-piece" + std::to_string(k++),
                      pcx::Encode(pixels.data() + size_t(y) * size_t(w) + size_t(x), pw, ph,
                                  size_t(w), header.palette)});
  }
}

std::vector<Seed> PictureSeeds(const std::vector<Member>& members) {
  std::vector<Seed> seeds;
  for (const Member& m : members) AddPieces(m, &seeds);
  auto small = std::find_if(members.begin(), members.end(),
                            [](const Member& m) { return m.name == "JUOMA1.PCX"; });
  if (small == members.end()) return seeds;
  const std::vector<uint8_t>& p = small->data;
  auto variant = [&](const std::string& name, auto change) {
    std::vector<uint8_t> v = p;
    change(v);
    seeds.push_back({name, v});
  };
  variant("xmax-below-xmin", [](auto& v) { PutWord(v, 8, 0), PutWord(v, 4, 5); });
  variant("width-65535", [](auto& v) { PutWord(v, 4, 0), PutWord(v, 8, 65534); });
  variant("height-65535", [](auto& v) { PutWord(v, 6, 0), PutWord(v, 10, 65534); });
  variant("bpl-0", [](auto& v) { PutWord(v, 66, 0); });
  variant("bpl-short", [](auto& v) { PutWord(v, 66, 2); });
  variant("bpl-65535", [](auto& v) { PutWord(v, 66, 65535); });
  variant("planes-0", [](auto& v) { v[65] = 0; });
  variant("planes-1", [](auto& v) { v[65] = 1; });
  variant("planes-3", [](auto& v) { v[65] = 3; });
  variant("planes-5", [](auto& v) { v[65] = 5; });
  variant("bits-8", [](auto& v) { v[3] = 8; });
  variant("version-3", [](auto& v) { v[1] = 3; });
  variant("manufacturer", [](auto& v) { v[0] = 0x0B; });
  variant("ends-mid-line", [](auto& v) { v.resize(128 + 30); });
  variant("run-past-end", [](auto& v) { v.resize(128), v.push_back(0xFF); });
  variant("count-byte-last", [](auto& v) { v.push_back(0xC5); });
  variant("header-only", [](auto& v) { v.resize(128); });
  variant("short-header", [](auto& v) { v.resize(100); });
  return seeds;
}

std::vector<Seed> LibrarySeeds(const std::vector<uint8_t>& real, const std::vector<Member>& all) {
  std::vector<kit::LibraryMember> small;
  // Eight small members at most: the library stays well under the fuzzer's 16 KB inputs.
  for (const Member& m : all)
    if (m.data.size() < 2000 && small.size() < 8) small.push_back({m.name, m.data});
  std::vector<Seed> seeds;
  const std::vector<uint8_t> lib = kit::BuildLibrary(small);
  seeds.push_back({"small-members", lib});
  if (real.size() >= 128) {
    const size_t dir_end = std::min(real.size(), 128 + size_t(Word(real.data() + 94)) * 26);
    seeds.push_back({"directory-only", {real.begin(), real.begin() + ptrdiff_t(dir_end)}});
  }
  if (lib.size() < 128 + 3 * 26) return seeds;
  auto variant = [&](const std::string& name, auto change) {
    std::vector<uint8_t> v = lib;
    change(v);
    seeds.push_back({name, v});
  };
  variant("short-header", [](auto& v) { v.resize(60); });
  variant("short-directory", [](auto& v) { v.resize(128 + 26 + 13); });
  variant("count-65535", [](auto& v) { PutWord(v, 94, 65535); });
  variant("count-0", [](auto& v) { PutWord(v, 94, 0); });
  variant("signature", [](auto& v) { v[1] = 0xCB; });
  variant("offset-past-end", [](auto& v) { PutLong(v, 128 + 14, uint32_t(v.size() + 1000)); });
  variant("size-4g", [](auto& v) { PutLong(v, 128 + 26 + 18, 0xFFFFFFFFu); });
  variant("same-names", [](auto& v) { std::memcpy(&v[128 + 27], &v[128 + 1], 12); });
  return seeds;
}

}  // namespace

std::vector<Seed> MakeSeeds(const std::string& target, const std::vector<uint8_t>& library) {
  const std::vector<Member> members = Members(library);
  if (target == "library") return LibrarySeeds(library, members);
  return PictureSeeds(members);
}

}  // namespace bacsim::fuzz
