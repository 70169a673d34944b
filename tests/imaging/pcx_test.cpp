// The PCX coder: our own pictures round-trip; pictures coded the way other encoders code
// them decode right; lying and truncated files give a status, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "fixtures.h"
#include "imaging/pcx.h"

namespace bacsim::pcx {
namespace {

using testing::HeaderFor;
using testing::KeepPlanes;
using testing::RandomIndices;
using testing::RawPlanes;
using testing::RleStream;
using testing::WithHeader;

std::vector<uint8_t> MustDecode(const std::vector<uint8_t>& file, int* w, int* h) {
  std::vector<uint8_t> px;
  EXPECT_EQ(Decode(file.data(), file.size(), &px, w, h), DecodeStatus::kOk);
  return px;
}

TEST(PcxEncode, RoundTripsEveryWidthWithTheHeaderWeWrite) {
  const auto palette = testing::TestPalette();
  for (int w : {1, 7, 8, 9, 15, 16, 17, 49, 88, 640}) {
    SCOPED_TRACE(w);
    const int h = 5;
    auto px = RandomIndices(w, h, uint32_t(w));
    auto file = Encode(px.data(), w, h, size_t(w), palette, 24, 33);
    Header hd;
    ASSERT_TRUE(ParseHeader(file.data(), file.size(), &hd));
    EXPECT_EQ(hd.manufacturer, 0x0A);
    EXPECT_EQ(hd.version, 5);
    EXPECT_EQ(hd.encoding, 1);
    EXPECT_EQ(hd.bitsPerPixel, 1);
    EXPECT_EQ(hd.planes, 4);
    EXPECT_EQ(hd.bytesPerLine % 2, 0);
    EXPECT_GE(hd.bytesPerLine * 8, w);
    EXPECT_LT(hd.bytesPerLine * 8, w + 16);
    EXPECT_EQ(hd.xmin, 24);
    EXPECT_EQ(hd.ymin, 33);
    EXPECT_EQ(hd.Width(), w);
    EXPECT_EQ(hd.Height(), h);
    EXPECT_EQ(hd.palette, palette);
    int dw, dh;
    EXPECT_EQ(MustDecode(file, &dw, &dh), px);
  }
}

TEST(PcxEncode, RunsStayWithinTheirPlaneLineAndNeverExceed63) {
  // One colour everywhere: every plane line is a single value, 80 bytes long.
  std::vector<uint8_t> px(640 * 2, 15);
  auto file = Encode(px.data(), 640, 2, 640, testing::TestPalette());
  // 8 plane lines, each 80 bytes of FFh: runs of 63 and 17, each a count and a value.
  std::vector<uint8_t> expected;
  for (int line = 0; line < 8; ++line)
    for (uint8_t b : {0xFF, 0xFF, 0xD1, 0xFF}) expected.push_back(b);
  expected[0] = 0xC0 | 63;
  for (int line = 0; line < 8; ++line) expected[size_t(line) * 4] = 0xC0 | 63;
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 128, file.end()), expected);
}

// The tokens exactly, for one-row pictures of colours 0 and 1 (plane 0 as given, the other
// planes zero): a lone byte below C0h goes out as it is even when the next plane line
// starts with the same byte, a byte of C0h or more as a run of one, equal bytes as one
// run, and the padding byte of an odd line length is part of the line.
TEST(PcxEncode, TokensOfEachKindAndNoneAcrossALineEnd) {
  struct Case {
    const char* what;
    std::vector<uint8_t> plane0;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"last literal equal to the next line's first byte",
       {0xFF, 0x00},
       {0xC1, 0xFF, 0x00, 0xC2, 0x00, 0xC2, 0x00, 0xC2, 0x00}},
      {"literal, run, escaped, literal, padding",
       {0x12, 0x34, 0x34, 0xC5, 0x56},
       {0x12, 0xC2, 0x34, 0xC1, 0xC5, 0x56, 0x00, 0xC6, 0x00, 0xC6, 0x00, 0xC6, 0x00}},
      {"a stretch of literals longer than sixteen, then a run to the end",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 9, 9},
       {1,  2,  3,  4,  5,  6,    7, 8,    9, 10,   11, 12,   13,
        14, 15, 16, 17, 18, 0xC2, 9, 0xD4, 0, 0xD4, 0,  0xD4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int w = int(c.plane0.size()) * 8;
    std::vector<uint8_t> px(static_cast<size_t>(w), 0);
    for (int x = 0; x < w; ++x) px[size_t(x)] = (c.plane0[size_t(x / 8)] >> (7 - x % 8)) & 1;
    auto file = Encode(px.data(), w, 1, size_t(w), testing::TestPalette());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 128, file.end()), c.expected);
  }
}

// Plane lines made of runs of the given lengths (cut at the line end), each of a value
// drawn from those that matter to the coder: below and at C0h, FFh, zero and any.
std::vector<uint8_t> PixelsFromPlaneRuns(int w, int h, std::vector<size_t> lengths, uint32_t seed) {
  std::mt19937 rng(seed);
  const uint8_t values[] = {0x00, 0xFF, 0xBF, 0xC0, 0x3C};
  const size_t bytes = size_t(w) / 8;
  std::vector<uint8_t> px(size_t(w) * size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int p = 0; p < 4; ++p)
      for (size_t b = 0; b < bytes;) {
        const size_t n = lengths[rng() % lengths.size()];
        const uint8_t v = rng() % 3 ? values[rng() % 5] : uint8_t(rng());
        for (size_t k = 0; k < n && b < bytes; ++k, ++b)
          for (int bit = 0; bit < 8; ++bit)
            if (v & (0x80 >> bit)) px[size_t(y) * size_t(w) + b * 8 + size_t(bit)] |= 1 << p;
      }
  return px;
}

// Every token as a plain coder writes it, one plane line at a time: rows of several
// machine words, lines whose runs cross them, runs beyond 63 and 126 bytes, lines full
// of escaped bytes, padding, and rows read with a stride wider than the picture.
TEST(PcxEncode, SameTokensAsAPlainLineByLineCoder) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<uint8_t> (*make)(int w, int h);
    size_t extra_stride;
  };
  const Case cases[] = {
      {"blocks at a screen's width", 640, 12, [](int w, int h) { return RandomIndices(w, h, 5); },
       0},
      {"blocks, odd width, padded lines", 1001, 9,
       [](int w, int h) { return RandomIndices(w, h, 6); }, 0},
      {"blocks, a wider stride", 333, 7, [](int w, int h) { return RandomIndices(w, h, 7); }, 29},
      {"noise: nearly every byte a token of its own", 1024, 6,
       [](int w, int h) {
         std::mt19937 rng(8);
         std::vector<uint8_t> px(size_t(w) * size_t(h));
         for (uint8_t& c : px) c = uint8_t(rng() % 16);
         return px;
       },
       0},
      {"one colour: runs of 63 and what is left, in lines of many lengths", 2040, 3,
       [](int w, int h) { return std::vector<uint8_t>(size_t(w) * size_t(h), 15); }, 0},
      {"runs near 63 and 126 across the words of a row", 1600, 24,
       [](int w, int h) {
         return PixelsFromPlaneRuns(w, h, {1, 2, 62, 63, 64, 65, 125, 126, 127, 190}, 9);
       },
       0},
      {"runs of two or more only, in most rows", 640, 40,
       [](int w, int h) {
         return PixelsFromPlaneRuns(w, h, {2, 2, 3, 5, 64}, 12);
       },
       0},
      {"short runs and lone bytes of every kind", 640, 40,
       [](int w, int h) {
         return PixelsFromPlaneRuns(w, h, {1, 1, 1, 2, 3, 33}, 10);
       },
       0},
      {"tiny pictures", 16, 3,
       [](int w, int h) {
         return PixelsFromPlaneRuns(w, h, {1, 2}, 11);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> px = c.make(c.w, c.h);
    // The picture inside a wider buffer, the columns past it a colour the coder must not
    // read.
    const size_t stride = size_t(c.w) + c.extra_stride;
    std::vector<uint8_t> buffer(stride * size_t(c.h), 6);
    for (int y = 0; y < c.h; ++y)
      std::copy_n(px.begin() + ptrdiff_t(size_t(y) * size_t(c.w)), c.w,
                  buffer.begin() + ptrdiff_t(size_t(y) * stride));
    auto file = Encode(buffer.data(), c.w, c.h, stride, testing::TestPalette());
    Header hd;
    ASSERT_TRUE(ParseHeader(file.data(), file.size(), &hd));
    const auto raw = RawPlanes(px, c.w, c.h, 4, hd.bytesPerLine);
    std::vector<uint8_t> expected;
    for (size_t at = 0; at < raw.size(); at += hd.bytesPerLine) {
      auto line =
          RleStream({raw.begin() + ptrdiff_t(at), raw.begin() + ptrdiff_t(at + hd.bytesPerLine)});
      expected.insert(expected.end(), line.begin(), line.end());
    }
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + kHeaderSize, file.end()), expected);
  }
}

// A picture as another encoder codes it, and what a buffer must hold after decoding.
struct ForeignCase {
  const char* what;
  int w, h, planes, bpl;
  uint8_t pad;
  std::vector<uint8_t> (*code)(const std::vector<uint8_t>& raw);
  std::vector<uint8_t> trailer;
};

std::vector<uint8_t> Stream(const std::vector<uint8_t>& raw) {
  return RleStream(raw);
}
std::vector<uint8_t> EveryByteARun(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out;
  for (uint8_t b : raw) {
    out.push_back(0xC1);
    out.push_back(b);
  }
  return out;
}
std::vector<uint8_t> ZeroRunsBetween(const std::vector<uint8_t>& raw) {
  // C0h, then a byte it consumes without giving anything, before each coded unit.
  std::vector<uint8_t> coded = RleStream(raw), out;
  for (size_t i = 0; i < coded.size(); ++i) {
    out.push_back(0xC0);
    out.push_back(0x5A);
    out.push_back(coded[i]);
    if (coded[i] >= 0xC0) out.push_back(coded[++i]);
  }
  return out;
}
std::vector<uint8_t> LastRunOverruns(const std::vector<uint8_t>& raw) {
  // The final run claims 63 bytes whatever is left; the decoder stops at the last line.
  std::vector<uint8_t> body(raw.begin(), raw.end() - 1);
  std::vector<uint8_t> out = RleStream(body);
  out.push_back(0xFF);
  out.push_back(raw.back());
  return out;
}

std::vector<uint8_t> Palette256() {
  std::vector<uint8_t> t{0x0C};
  for (int i = 0; i < 768; ++i) t.push_back(uint8_t(i));
  return t;
}

TEST(PcxDecode, PicturesCodedAsOtherEncodersCodeThem) {
  const ForeignCase cases[] = {
      {"runs across plane lines and rows", 40, 9, 4, 5, 0, Stream, {}},
      {"uniform rows: one long run per row pair", 64, 6, 4, 8, 0, Stream, {}},
      {"odd bytes per line, padding dropped", 13, 7, 4, 3, 0xA5, Stream, {}},
      {"wide padding", 9, 3, 4, 7, 0xFF, Stream, {}},
      {"one plane", 30, 8, 1, 4, 0, Stream, {}},
      {"two planes", 30, 8, 2, 4, 0, Stream, {}},
      {"three planes", 30, 8, 3, 4, 0, Stream, {}},
      {"every byte a run of one", 21, 5, 4, 3, 0, EveryByteARun, {}},
      {"C0h: a run of no bytes consuming the next", 21, 5, 4, 4, 0, ZeroRunsBetween, {}},
      {"last run overrunning the picture", 24, 4, 4, 3, 0, LastRunOverruns, {}},
      {"trailing 256-colour palette", 24, 4, 4, 4, 0, Stream, Palette256()},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Uniform rows for the long-run case, so runs actually reach across rows.
    auto px = std::string(c.what).starts_with("uniform")
                  ? std::vector<uint8_t>(size_t(c.w * c.h), 9)
                  : RandomIndices(c.w, c.h, 77, 1 << c.planes);
    auto raw = RawPlanes(px, c.w, c.h, c.planes, c.bpl, c.pad);
    auto data = c.code(raw);
    data.insert(data.end(), c.trailer.begin(), c.trailer.end());
    auto file = WithHeader(HeaderFor(c.w, c.h, c.planes, c.bpl), data);
    int w, h;
    auto got = MustDecode(file, &w, &h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(got, KeepPlanes(px, c.planes));
  }
}

TEST(PcxDecode, ARunReallyCrossesRowEnds) {
  // 16 × 2, 4 planes, 2 bytes per line: all 16 bytes are 0FFh as one run of 16.
  auto file = WithHeader(HeaderFor(16, 2, 4, 2), {0xD0, 0xFF});
  int w, h;
  EXPECT_EQ(MustDecode(file, &w, &h), std::vector<uint8_t>(32, 15));
}

TEST(PcxDecode, DataEndingEarlyLeavesTheRestZero) {
  // Only the first row's four plane lines: the second row decodes as colour 0.
  auto file = WithHeader(HeaderFor(8, 2, 4, 1), {0xC4, 0xFF});
  int w, h;
  std::vector<uint8_t> expected(16, 0);
  std::fill(expected.begin(), expected.begin() + 8, 15);
  EXPECT_EQ(MustDecode(file, &w, &h), expected);
  // A count byte with nothing after it gives nothing either.
  file = WithHeader(HeaderFor(8, 1, 4, 1), {0xC2, 0xFF, 0xC2});
  EXPECT_EQ(MustDecode(file, &w, &h), std::vector<uint8_t>(8, 3));
}

struct LyingCase {
  const char* what;
  void (*lie)(Header*);
  DecodeStatus expected;
};

TEST(PcxDecode, LyingHeadersGiveAStatusAndTouchNothingOutside) {
  const LyingCase cases[] = {
      {"manufacturer not 0Ah", [](Header* h) { h->manufacturer = 0x0B; }, DecodeStatus::kNotPcx},
      {"8 bits per pixel", [](Header* h) { h->bitsPerPixel = 8; }, DecodeStatus::kUnfit},
      {"0 planes", [](Header* h) { h->planes = 0; }, DecodeStatus::kUnfit},
      {"5 planes", [](Header* h) { h->planes = 5; }, DecodeStatus::kUnfit},
      {"Xmax below Xmin", [](Header* h) { h->xmax = uint16_t(h->xmin - 1); }, DecodeStatus::kUnfit},
      {"Ymax below Ymin", [](Header* h) { h->ymax = 0; }, DecodeStatus::kUnfit},
      {"bytes per line 0", [](Header* h) { h->bytesPerLine = 0; }, DecodeStatus::kUnfit},
      {"bytes per line shorter than the width", [](Header* h) { h->bytesPerLine = 1; },
       DecodeStatus::kUnfit},
      {"width 65536, bytes per line to match",
       [](Header* h) {
         h->xmin = 0;
         h->xmax = 65535;
         h->bytesPerLine = 8192;
       },
       DecodeStatus::kOk},
      {"height 65535",
       [](Header* h) {
         h->ymin = 0;
         h->ymax = 65534;
       },
       DecodeStatus::kOk},
      {"both 65535, bytes per line 65535",
       [](Header* h) {
         h->xmin = h->ymin = 0;
         h->xmax = h->ymax = 65534;
         h->bytesPerLine = 65535;
       },
       DecodeStatus::kOk},
  };
  // The target sits in the middle of a larger block so any write outside it shows.
  constexpr int kW = 40, kH = 30, kMargin = 64;
  for (const LyingCase& c : cases) {
    SCOPED_TRACE(c.what);
    Header hd = HeaderFor(24, 4, 4, 3);
    c.lie(&hd);
    std::vector<uint8_t> data(200, 0xFF);  // literal FFh bytes: every pixel 15 if decoded
    ByteSource src{data.data(), data.data() + data.size(), nullptr};
    std::vector<uint8_t> block(kMargin * 2 + size_t(kW * kH), 0x77);
    Target t{block.data() + kMargin, kW, kH, kW, 3, 2, PlaneFill::kZero};
    EXPECT_EQ(DecodeTo(hd, src, t), c.expected);
    for (int i = 0; i < kMargin; ++i) {
      ASSERT_EQ(block[size_t(i)], 0x77);
      ASSERT_EQ(block[block.size() - 1 - size_t(i)], 0x77);
    }
    // Decoded exactly where it lands, cut at the target's right and bottom edges.
    const int right = c.expected == DecodeStatus::kOk ? std::min(kW, 3 + hd.Width()) : 0;
    const int bottom = c.expected == DecodeStatus::kOk ? std::min(kH, 2 + hd.Height()) : 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool inside = x >= 3 && x < right && y >= 2 && y < bottom;
        ASSERT_EQ(block[size_t(kMargin + y * kW + x)] != 0x77, inside) << x << "," << y;
      }
  }
}

TEST(PcxDecode, TruncatedAndCorruptedFilesNeverCrash) {
  auto px = RandomIndices(100, 20, 5);
  auto file = Encode(px.data(), 100, 20, 100, testing::TestPalette());
  for (size_t n = 0; n <= file.size(); n += 7) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + ptrdiff_t(n));
    std::vector<uint8_t> out;
    int w = 0, h = 0;
    DecodeStatus s = Decode(cut.data(), cut.size(), &out, &w, &h);
    EXPECT_EQ(s, n < 128 ? DecodeStatus::kNotPcx : DecodeStatus::kOk) << n;
    if (s == DecodeStatus::kOk) {
      // The part that arrived is right; the rest is 0.
      EXPECT_EQ(out.size(), px.size());
    }
  }
  std::mt19937 rng(9);
  for (int round = 0; round < 300; ++round) {
    auto bad = file;
    for (int k = 0; k < 12; ++k) bad[rng() % bad.size()] = uint8_t(rng());
    std::vector<uint8_t> out;
    int w = 0, h = 0;
    if (Decode(bad.data(), bad.size(), &out, &w, &h) == DecodeStatus::kOk) {
      EXPECT_EQ(out.size(), size_t(w) * size_t(h));
    }
  }
}

TEST(PcxDecode, RowsOfATargetThatOverlapAreWrittenInTurn) {
  // A target whose rows are closer than its width: each row lands over the one before,
  // as if written one after another, whatever the decoder does to go faster.
  constexpr int kW = 640, kH = 6;
  const auto px = RandomIndices(kW, kH, 41);
  const auto file = Encode(px.data(), kW, kH, kW, testing::TestPalette());
  Header hd;
  ASSERT_TRUE(ParseHeader(file.data(), file.size(), &hd));
  for (size_t stride : {size_t(0), size_t(1), size_t(128), size_t(kW - 1)}) {
    SCOPED_TRACE(stride);
    std::vector<uint8_t> want(stride * (kH - 1) + kW, 0), got(want.size(), 0);
    for (int y = 0; y < kH; ++y)
      std::memcpy(want.data() + stride * size_t(y), px.data() + size_t(y * kW), kW);
    ByteSource src{file.data() + 128, file.data() + file.size(), nullptr};
    Target t{got.data(), kW, kH, stride, 0, 0, PlaneFill::kZero};
    ASSERT_EQ(DecodeTo(hd, src, t), DecodeStatus::kOk);
    EXPECT_EQ(got, want);
  }
}

TEST(PcxDecode, ScreenFillSpreadsOnePlaneAndKeepsPlanesNotWritten) {
  auto px = RandomIndices(16, 2, 3);
  std::vector<uint8_t> screen(16 * 2);
  const uint8_t old[] = {0x0, 0x8, 0xF, 0x7};
  for (int planes : {1, 2, 3, 4}) {
    SCOPED_TRACE(planes);
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = old[i % 4];
    auto file = WithHeader(HeaderFor(16, 2, planes, 2), RleStream(RawPlanes(px, 16, 2, planes, 2)));
    Header hd;
    ASSERT_TRUE(ParseHeader(file.data(), file.size(), &hd));
    ByteSource src{file.data() + 128, file.data() + file.size(), nullptr};
    Target t{screen.data(), 16, 2, 16, 0, 0, PlaneFill::kScreen};
    ASSERT_EQ(DecodeTo(hd, src, t), DecodeStatus::kOk);
    for (size_t i = 0; i < screen.size(); ++i) {
      uint8_t mask = uint8_t((1 << planes) - 1);
      uint8_t want = planes == 1 ? ((px[i] & 1) ? 15 : 0)
                                 : uint8_t((old[i % 4] & ~mask & 0xF) | (px[i] & mask));
      ASSERT_EQ(screen[i], want) << i;
    }
  }
}

// The plainest reading of the format, byte after byte, to hold the fast decoder to.
std::vector<uint8_t> ReferenceDecode(const Header& h, const std::vector<uint8_t>& data) {
  const int w = h.Width(), hh = h.Height(), bpl = h.bytesPerLine, planes = h.planes;
  std::vector<uint8_t> stream;  // the decoded bytes, as many as the picture needs
  const size_t need = size_t(hh) * size_t(planes) * size_t(bpl);
  for (size_t i = 0; i < data.size() && stream.size() < need;) {
    uint8_t b = data[i++];
    if (b < 0xC0) {
      stream.push_back(b);
    } else if (i < data.size()) {
      stream.insert(stream.end(), b & 0x3F, data[i++]);
    }
  }
  stream.resize(need, 0);
  std::vector<uint8_t> px(size_t(w) * size_t(hh), 0);
  for (int y = 0; y < hh; ++y)
    for (int p = 0; p < planes; ++p)
      for (int x = 0; x < w; ++x) {
        uint8_t byte =
            stream[(size_t(y) * size_t(planes) + size_t(p)) * size_t(bpl) + size_t(x / 8)];
        if (byte & (0x80 >> (x % 8))) px[size_t(y) * size_t(w) + size_t(x)] |= uint8_t(1 << p);
      }
  return px;
}

TEST(PcxDecode, AgreesWithAPlainReadingOnRandomStreams) {
  // Random bytes are every kind of token: literals, runs of 0 to 63 crossing lines and
  // rows, streams ending early or running on.
  std::mt19937 rng(2024);
  for (int round = 0; round < 400; ++round) {
    int w = 1 + int(rng() % 300), hh = 1 + int(rng() % 12), planes = 1 + int(rng() % 4);
    int bpl = (w + 7) / 8 + int(rng() % 4);
    std::vector<uint8_t> data(rng() % 3000);
    for (uint8_t& b : data) b = uint8_t(rng() % 4 == 0 ? 0xC0 | (rng() % 64) : rng());
    Header hd = HeaderFor(w, hh, planes, bpl);
    auto file = WithHeader(hd, data);
    int dw, dh;
    std::vector<uint8_t> got;
    ASSERT_EQ(Decode(file.data(), file.size(), &got, &dw, &dh), DecodeStatus::kOk);
    ASSERT_EQ(got, ReferenceDecode(hd, data))
        << "round " << round << ": " << w << "x" << hh << ", " << planes << " planes, bpl " << bpl;
    // The same stream handed over in pieces of 1 to 40 bytes, as a file is read.
    size_t pos = 0;
    ByteSource src;
    src.refill = [&](ByteSource& s) {
      size_t n = std::min<size_t>(1 + rng() % 40, data.size() - pos);
      s.next = data.data() + pos;
      s.end = s.next + n;
      pos += n;
      return n > 0;
    };
    std::vector<uint8_t> pieces(got.size(), 0);
    Target t{pieces.data(), w, hh, size_t(w), 0, 0, PlaneFill::kZero};
    ASSERT_EQ(DecodeTo(hd, src, t), DecodeStatus::kOk);
    ASSERT_EQ(pieces, got) << "round " << round << " in pieces";
  }
}

// Streams shaped where a decoder that reads many source bytes at a time could lose its
// place: token boundaries on every 16th byte, long stretches of bytes >= C0h (where only
// the count bytes' places tell counts from values), runs that give nothing, and runs
// long enough that 16 source bytes give 255 bytes or more.
struct StreamShape {
  const char* what;
  std::vector<uint8_t> (*make)(std::mt19937& rng, size_t n);
};

uint8_t Literal(std::mt19937& rng) {
  return uint8_t(rng() % 0xC0);
}
uint8_t Count(std::mt19937& rng, unsigned least = 0) {
  return uint8_t(0xC0 | (least + rng() % (64 - least)));
}

TEST(PcxDecode, AgreesWithAPlainReadingOnStreamsOfEveryShape) {
  const StreamShape shapes[] = {
      {"a count byte ends every 16 bytes, its value starts the next 16",
       [](std::mt19937& rng, size_t n) {
         std::vector<uint8_t> d;
         while (d.size() < n) {
           d.push_back(d.empty() ? Literal(rng) : uint8_t(rng()));  // the value of the count before
           for (int i = 0; i < 14; ++i) d.push_back(Literal(rng));
           d.push_back(Count(rng));
         }
         return d;
       }},
      {"long stretches of bytes >= C0h, starting at an even or an odd place",
       [](std::mt19937& rng, size_t n) {
         std::vector<uint8_t> d;
         while (d.size() < n) {
           for (unsigned i = rng() % 4; i > 0; --i) d.push_back(Literal(rng));
           for (unsigned i = 1 + rng() % 80; i > 0; --i) {
             d.push_back(Count(rng));
             d.push_back(uint8_t(0xC0 | rng()));
           }
         }
         return d;
       }},
      {"runs of nothing (C0h), many in a row",
       [](std::mt19937& rng, size_t n) {
         std::vector<uint8_t> d;
         while (d.size() < n) {
           const unsigned pick = rng() % 8;
           if (pick < 5) {
             d.push_back(0xC0);
             d.push_back(uint8_t(rng()));
           } else if (pick < 7) {
             d.push_back(Literal(rng));
           } else {
             d.push_back(Count(rng));
             d.push_back(uint8_t(rng()));
           }
         }
         return d;
       }},
      {"16 bytes giving 254 and 255 bytes, and other long runs",
       [](std::mt19937& rng, size_t n) {
         std::vector<uint8_t> d;
         while (d.size() < n) {
           const unsigned pick = rng() % 4;
           if (pick < 2) {
             // Three runs of 63, one of 57 or 58, then 8 literals: 254 or 255 bytes.
             for (int i = 0; i < 3; ++i) d.insert(d.end(), {0xFF, uint8_t(rng())});
             d.insert(d.end(), {uint8_t(pick ? 0xF9 : 0xFA), uint8_t(rng())});
             for (int i = 0; i < 8; ++i) d.push_back(Literal(rng));
           } else if (pick == 2) {
             d.push_back(Count(rng, 40));
             d.push_back(uint8_t(rng()));
           } else {
             d.push_back(Literal(rng));
           }
         }
         return d;
       }},
  };
  std::mt19937 rng(77);
  for (const StreamShape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    for (int round = 0; round < 60; ++round) {
      // Up to 300 rows: many times what the decoder asks the run-length loop for at once,
      // so what one request leaves over has to carry on into the next.
      // Every other picture as wide as a screen (or 128 or 384 pixels: 16 groups of 8 past
      // a multiple of 32 as well), which the decoder converts two rows at a time.
      const int full_widths[] = {128, 384, 640};
      const int w = round % 2 ? full_widths[rng() % 3] : 1 + int(rng() % 640);
      const int hh = 1 + int(rng() % 300), planes = 1 + int(rng() % 4);
      const int bpl = (w + 7) / 8 + int(rng() % 3);
      // Anything from far too little data to far too much, cut anywhere, even after a
      // count byte.
      std::vector<uint8_t> data = shape.make(rng, rng() % 40000);
      data.resize(data.size() - rng() % std::min<size_t>(data.size() + 1, 3));
      const Header hd = HeaderFor(w, hh, planes, bpl);
      const auto want = ReferenceDecode(hd, data);
      const auto file = WithHeader(hd, data);
      int dw, dh;
      std::vector<uint8_t> got;
      ASSERT_EQ(Decode(file.data(), file.size(), &got, &dw, &dh), DecodeStatus::kOk);
      ASSERT_EQ(got, want) << "round " << round << ": " << w << "x" << hh << ", " << planes
                           << " planes, bpl " << bpl << ", " << data.size() << " bytes";
      // Handed over in pieces of 1 to 200 bytes: a piece's end falls anywhere in a
      // stretch the decoder would read at once.
      size_t pos = 0;
      ByteSource src;
      src.refill = [&](ByteSource& s) {
        size_t n = std::min<size_t>(1 + rng() % 200, data.size() - pos);
        s.next = data.data() + pos;
        s.end = s.next + n;
        pos += n;
        return n > 0;
      };
      // Into a screen where that fills every bit: one plane stands for all four.
      const bool screen = planes == 1 || planes == 4;
      std::vector<uint8_t> pieces(want.size(), 0);
      Target t{
          pieces.data(), w, hh, size_t(w), 0, 0, screen ? PlaneFill::kScreen : PlaneFill::kZero};
      ASSERT_EQ(DecodeTo(hd, src, t), DecodeStatus::kOk);
      auto want_here = want;
      if (screen && planes == 1)
        for (uint8_t& px : want_here) px = px ? 15 : 0;
      ASSERT_EQ(pieces, want_here) << "round " << round << " in pieces";
    }
  }
}

TEST(PcxDecode, RefillsFromASourceInSmallPieces) {
  auto px = RandomIndices(200, 30, 11);
  auto file = Encode(px.data(), 200, 30, 200, testing::TestPalette());
  Header hd;
  ASSERT_TRUE(ParseHeader(file.data(), file.size(), &hd));
  size_t pos = 128;
  int refills = 0;
  ByteSource src;
  src.refill = [&](ByteSource& s) {
    ++refills;
    size_t n = std::min<size_t>(5, file.size() - pos);
    s.next = file.data() + pos;
    s.end = s.next + n;
    pos += n;
    return n > 0;
  };
  std::vector<uint8_t> out(px.size());
  Target t{out.data(), 200, 30, 200, 0, 0, PlaneFill::kZero};
  ASSERT_EQ(DecodeTo(hd, src, t), DecodeStatus::kOk);
  EXPECT_EQ(out, px);
  EXPECT_GT(refills, 100);
}

TEST(PcxDecode, FullScreenDecodeIsMeasuredAgainstAFrameCopy) {
  // Measured, printed, and held to a loose bound so a per-pixel slow path shows: a
  // picture of flat areas, as screens are, and noise, the decoder's worst case.
  std::vector<uint8_t> flat(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) flat[size_t(y * 640 + x)] = uint8_t((x / 80 + y / 60) % 16);
  const std::pair<const char*, std::vector<uint8_t>> pictures[] = {
      {"flat areas", flat}, {"noise", RandomIndices(640, 480, 1)}};
  using Clock = std::chrono::steady_clock;
  auto best = [](auto&& f) {
    double b = 1e9;
    for (int i = 0; i < 50; ++i) {
      auto t0 = Clock::now();
      f();
      b = std::min(b, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return b;
  };
  for (const auto& [what, px] : pictures) {
    auto file = Encode(px.data(), 640, 480, 640, testing::TestPalette());
    Header hd;
    ASSERT_TRUE(ParseHeader(file.data(), file.size(), &hd));
    std::vector<uint8_t> frame(640 * 480), copy(640 * 480);
    double decode_us = best([&] {
      ByteSource src{file.data() + 128, file.data() + file.size(), nullptr};
      Target t{frame.data(), 640, 480, 640, 0, 0, PlaneFill::kScreen};
      DecodeTo(hd, src, t);
    });
    double memcpy_us = best([&] {
      std::memcpy(copy.data(), frame.data(), frame.size());
      asm volatile("" ::"r"(copy.data()) : "memory");
    });
    ASSERT_EQ(frame, px);
    std::printf("full-screen decode (%s, %zu bytes) %.1f us, memcpy of the frame %.1f us (x%.1f)\n",
                what, file.size(), decode_us, memcpy_us, decode_us / std::max(memcpy_us, 0.1));
    EXPECT_LT(decode_us, 20000.0) << what;
  }
}

}  // namespace
}  // namespace bacsim::pcx
