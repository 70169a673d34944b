// The codec's vector kernels against its plain ones, byte for byte: each kernel on inputs
// of every shape, and the whole decoder and encoder over the program's pictures, the fuzz
// seeds and every committed fuzz finding. Run once per kernel target (each_target_main),
// so every instruction set the build has is held to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "imaging/codec_kernels.h"
#include "imaging/kit.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "platform/kernel_targets.h"
#include "targets.h"

namespace bacsim::pcx {
namespace {

namespace k = kernels;

std::vector<uint8_t> Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The plain target, where the build has one beside the vector targets.
int64_t PlainTarget() {
  const auto& targets = platform::KernelTargets();
  return platform::IsPlainTarget(targets.back()) ? targets.back() : 0;
}

// f's result with the plain kernels, the target chosen now restored after.
template <class F>
auto WithPlainKernels(F f) {
  const int64_t now = platform::ChosenKernelTarget();
  platform::UseKernelTarget(PlainTarget());
  auto result = f();
  platform::UseKernelTarget(now);
  return result;
}

// The stream decoded into rows of n bytes, one after the other, by the run-length kernel
// and a token loop around it as the decoder has: the kernel in bulk, the rest a token at
// a time, a run that goes past a row's end carried into the next row.
std::vector<uint8_t> Drain(const std::vector<uint8_t>& data, size_t n,
                           uint8_t (*kernel)(const uint8_t*&, const uint8_t*, uint8_t*&, uint8_t*)) {
  std::vector<uint8_t> all;
  const uint8_t* p = data.data();
  const uint8_t* const e = p + data.size();
  unsigned run = 0;
  uint8_t value = 0;
  std::vector<uint8_t> buf(n + k::kRunSlack);
  while (p != e || run) {
    std::fill(buf.begin(), buf.end(), 0xEE);
    uint8_t* out = buf.data();
    uint8_t* const stop = out + n;
    while (out < stop) {
      if (run) {
        const size_t k = std::min<size_t>(run, size_t(stop - out));
        std::memset(out, value, k);
        out += k;
        run -= unsigned(k);
        continue;
      }
      const uint8_t last = kernel(p, e, out, stop);
      if (out >= stop) {
        run = unsigned(out - stop);
        value = last;
        break;
      }
      if (p == e) break;
      const uint8_t b = *p++;
      if (b < 0xC0) {
        *out++ = b;
      } else if (p < e) {
        value = *p++;
        run = b & 0x3Fu;
      }
    }
    all.insert(all.end(), buf.data(), std::min(out, stop));
    all.push_back(0xAA);  // the row's end
  }
  return all;
}

uint8_t Literal(std::mt19937& rng) { return uint8_t(rng() % 0xC0); }
uint8_t Count(std::mt19937& rng) { return uint8_t(0xC0 | rng() % 64); }

// Streams that take each path of the run-length kernel: pieces of literals only, of
// count bytes only, runs long enough to saturate a piece's total, runs of nothing, and
// count bytes whose value byte starts the next piece or block.
const std::pair<const char*, std::function<std::vector<uint8_t>(std::mt19937&, size_t)>> kStreams[] = {
    {"literals", [](std::mt19937& rng, size_t n) {
       std::vector<uint8_t> d(n);
       for (auto& b : d) b = Literal(rng);
       return d;
     }},
    {"short runs and literals", [](std::mt19937& rng, size_t n) {
       std::vector<uint8_t> d;
       while (d.size() < n) {
         if (rng() % 3) d.push_back(Literal(rng));
         else d.insert(d.end(), {uint8_t(0xC0 | rng() % 8), uint8_t(rng())});
       }
       return d;
     }},
    {"long runs", [](std::mt19937& rng, size_t n) {
       std::vector<uint8_t> d;
       while (d.size() < n) d.insert(d.end(), {uint8_t(0xC0 | (40 + rng() % 24)), uint8_t(rng())});
       return d;
     }},
    {"runs of nothing", [](std::mt19937& rng, size_t n) {
       std::vector<uint8_t> d;
       while (d.size() < n) {
         if (rng() % 2) d.insert(d.end(), {0xC0, uint8_t(rng())});
         else d.push_back(Literal(rng));
       }
       return d;
     }},
    {"count bytes at a piece's end", [](std::mt19937& rng, size_t n) {
       std::vector<uint8_t> d;
       while (d.size() < n) {
         d.push_back(d.empty() ? Literal(rng) : uint8_t(rng()));
         for (int i = 0; i < 14; ++i) d.push_back(Literal(rng));
         d.push_back(Count(rng));
       }
       return d;
     }},
    {"any bytes", [](std::mt19937& rng, size_t n) {
       std::vector<uint8_t> d(n);
       for (auto& b : d) b = uint8_t(rng());
       return d;
     }},
};

TEST(CodecKernels, RunLengthDecodeGivesThePlainBytes) {
  std::mt19937 rng(29);
  for (const auto& [what, make] : kStreams) {
    for (int round = 0; round < 60; ++round) {
      const std::vector<uint8_t> data = make(rng, rng() % 2000);
      // Rows that end inside a run, at a piece's end and past the data's end.
      for (size_t n : {size_t(1), size_t(1 + rng() % 64), size_t(1 + rng() % 4000), size_t(8000)}) {
        SCOPED_TRACE(::testing::Message() << what << ", round " << round << ", " << n << " bytes");
        ASSERT_EQ(Drain(data, n, k::DecodeRuns), Drain(data, n, k::DecodeRunsPlain));
      }
    }
  }
}

TEST(CodecKernels, PlaneConversionGivesThePlainIndices) {
  std::mt19937 rng(30);
  // Widths around each vector width and the screen's 80 groups, rows in pairs and alone,
  // missing planes and the one plane that stands for all four.
  for (int count : {1, 7, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 80, 96, 129}) {
    for (int planes : {1, 2, 3, 4}) {
      for (bool spread15 : {false, true}) {
        if (spread15 && planes != 1) continue;
        const int rows = 1 + int(rng() % 5);
        const size_t bpl = size_t(count) + rng() % 3, row_bytes = bpl * size_t(planes);
        std::vector<uint8_t> data(row_bytes * size_t(rows));
        for (auto& b : data) b = uint8_t(rng());
        const uint8_t* lines[4] = {};
        for (int p = 0; p < planes; ++p) lines[p] = data.data() + bpl * size_t(p);
        const size_t stride = size_t(count) * 8 + rng() % 2 * 16;
        std::vector<uint8_t> got(stride * size_t(rows), 0xEE), want = got;
        k::PlanesToIndices(lines, spread15, count, got.data(), rows, row_bytes, stride);
        for (int r = 0; r < rows; ++r) {
          const uint8_t* row_lines[4] = {};
          for (int p = 0; p < planes; ++p) row_lines[p] = lines[p] + row_bytes * size_t(r);
          k::PlanesToIndicesPlain(row_lines, spread15, count, want.data() + stride * size_t(r));
        }
        ASSERT_EQ(got, want) << count << " groups, " << planes << " planes, " << rows << " rows";
      }
    }
  }
}

TEST(CodecKernels, EncoderMasksAndPackingGiveThePlainBits) {
  std::mt19937 rng(31);
  for (int round = 0; round < 200; ++round) {
    const size_t words = 1 + rng() % 6;
    std::vector<uint8_t> row(words * 64 + 1);
    // Repeats, bytes of C0h and more, and both at the words' edges.
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = i > 0 && rng() % 2 ? row[i - 1] : uint8_t(rng() % 3 ? rng() % 4 : 0xBE + rng() % 4);
    std::vector<uint64_t> same(words), high(words), same_p(words), high_p(words);
    k::RowMasks(row.data(), words, same.data(), high.data());
    k::RowMasksPlain(row.data(), words, same_p.data(), high_p.data());
    ASSERT_EQ(same, same_p) << "round " << round;
    ASSERT_EQ(high, high_p) << "round " << round;

    const int width = int(rng() % 300);
    const size_t bpl = size_t(width + 7) / 8 + 1;
    std::vector<uint8_t> px(size_t(width) + 64);
    for (auto& c : px) c = uint8_t(rng() % 16);
    std::vector<uint8_t> lines(bpl * 4, 0), lines_p(bpl * 4, 0);
    const int done = k::PackRow(px.data(), width, bpl, lines.data());
    const int done_p = k::PackRowPlain(px.data(), width, bpl, lines_p.data());
    ASSERT_EQ(done, done_p) << width;
    ASSERT_EQ(lines, lines_p) << width;
  }
}

// Every way the program decodes: whole pictures, into a screen-sized target with the
// planes the picture lacks kept, and into small targets the picture overhangs.
std::vector<uint8_t> DecodeEveryWay(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> all;
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  const DecodeStatus whole = Decode(file.data(), file.size(), &px, &w, &h);
  all.push_back(uint8_t(whole));
  all.insert(all.end(), px.begin(), px.end());
  Header hd;
  if (!ParseHeader(file.data(), file.size(), &hd)) return all;
  struct Place {
    int width, height, x, y;
    PlaneFill fill;
  };
  for (const Place& p : {Place{640, 480, 0, 0, PlaneFill::kScreen}, Place{64, 40, -13, 5, PlaneFill::kZero},
                         Place{300, 20, 7, -3, PlaneFill::kScreen}}) {
    std::vector<uint8_t> target(size_t(p.width) * size_t(p.height));
    for (size_t i = 0; i < target.size(); ++i) target[i] = uint8_t(i * 7 % 16);
    ByteSource source{file.data() + kHeaderSize, file.data() + file.size(), nullptr};
    // From the library, files arrive in pieces: here 1000 bytes at a time.
    size_t at = kHeaderSize;
    source.next = source.end = file.data() + at;
    source.refill = [&](ByteSource& s) {
      if (at >= file.size()) return false;
      const size_t n = std::min<size_t>(1000, file.size() - at);
      s.next = file.data() + at;
      s.end = s.next + n;
      at += n;
      return true;
    };
    all.push_back(uint8_t(DecodeTo(hd, source, {target.data(), p.width, p.height, size_t(p.width),
                                                p.x, p.y, p.fill})));
    all.insert(all.end(), target.begin(), target.end());
  }
  if (whole == DecodeStatus::kOk && int64_t(w) * h <= 640 * 480) {
    const auto again = Encode(px.data(), w, h, size_t(w), hd.palette);
    all.insert(all.end(), again.begin(), again.end());
  }
  return all;
}

TEST(CodecTargets, PicturesSeedsAndFindingsDecodeAndEncodeAsThePlainKernelsDo) {
  if (!PlainTarget()) GTEST_SKIP() << "this build has one kernel target: the tests above hold it";
  const std::vector<uint8_t> lib = Read(std::string(BACSIM_BUILD_DIR) + "/S0001.LIB");
  ASSERT_GT(lib.size(), 128u) << "the built picture library is missing";
  // Every member of the program's library, then the seeds made of them and the findings.
  std::vector<fuzz::Seed> inputs;
  kit::ImageLibrary library;
  ASSERT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, std::string(BACSIM_BUILD_DIR) + "/S0001.LIB",
                             &library, nullptr, 0),
            kit::kOk);
  for (uint32_t i = 0; i < library.count; ++i) {
    ASSERT_EQ(kit::LoadDirectoryWindow(&library, int(i)), kit::kOk);
    std::string name = library.window[size_t(int(i) - library.windowFirst)].name.data();
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    fuzz::Seed member{name, {}};
    ASSERT_EQ(kit::ReadMember(&library, name, &member.data), kit::kOk) << name;
    inputs.push_back(std::move(member));
  }
  kit::CloseLibrary(&library);
  for (fuzz::Seed& s : fuzz::MakeSeeds("pcx", lib)) inputs.push_back(std::move(s));
  for (const char* dir : {"pcx", "kit"}) {
    const auto path = std::filesystem::path(BACSIM_REGRESSIONS_DIR) / dir;
    if (!std::filesystem::exists(path)) continue;
    for (const auto& e : std::filesystem::directory_iterator(path))
      if (e.is_regular_file()) inputs.push_back({e.path().filename().string(), Read(e.path())});
  }
  size_t screens = 0;
  for (const fuzz::Seed& s : inputs) {
    Header hd;
    if (ParseHeader(s.data.data(), s.data.size(), &hd) && hd.Width() == 640 && hd.Height() == 480)
      ++screens;
    ASSERT_EQ(DecodeEveryWay(s.data), WithPlainKernels([&] { return DecodeEveryWay(s.data); }))
        << s.name;
  }
  EXPECT_GE(screens, 16u) << "the program's screens are among the inputs";
}

}  // namespace
}  // namespace bacsim::pcx
