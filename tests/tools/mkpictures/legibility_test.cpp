// Legibility, measured on the pictures of the built library: nothing drawn comes within
// 3 pixels of a frame or a button's edge, the weekly marker crosses nothing but the
// scale's bands, every colour square stands out from what lies around it, and the risk
// colours stay apart for readers without red or green cones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "colour_vision.h"
#include "contrast.h"
#include "decoded_library.h"
#include "palette.h"
#include "tables.h"

namespace bacsim::pictures {
namespace {

const Image& Member(const std::string& name) {
  static const std::map<std::string, Image> images = DecodeLibrary(BACSIM_LIBRARY_PATH);
  auto it = images.find(name);
  if (it == images.end()) {
    static const Image empty;
    ADD_FAILURE() << name << " is missing or does not decode";
    return empty;
  }
  return it->second;
}

// Where the program places its small pictures, and the graph frame it draws.
constexpr int kJuomaX = 16, kJuomaY = 354, kTekstiX = 16, kTekstiY = 336;
constexpr int kRiskX = 8, kRiskY = 229;
// The weekly marker: three pixels wide around x 153..608, from y 121 to 160.
constexpr int kMarkerLeft = 152, kMarkerRight = 609, kMarkerTop = 121, kMarkerBottom = 160;

struct Rect {
  int x0, y0, x1, y1;  // inclusive
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

Rect Of(const ButtonEntry& e) {
  return {e.x, e.y, e.x + e.cx, e.y + e.cy};
}

// One line parallel to a side of r: outside it at distance d > 0, or inside it at depth
// -d. Inside lines leave out 3 pixels at each end, where the frame's corners are.
std::vector<std::pair<int, int>> SideLine(const Rect& r, int side, int d) {
  std::vector<std::pair<int, int>> line;
  const bool inside = d < 0;
  const int m = inside ? 3 : 0;
  for (int i = (side < 2 ? r.x0 : r.y0) + m; i <= (side < 2 ? r.x1 : r.y1) - m; ++i) {
    switch (side) {
      case 0: line.push_back({i, r.y0 - d}); break;  // top
      case 1: line.push_back({i, r.y1 + d}); break;  // bottom
      case 2: line.push_back({r.x0 - d, i}); break;  // left
      default: line.push_back({r.x1 + d, i}); break;  // right
    }
  }
  return line;
}

// The one colour of a line, or -1 where the line holds two. Pixels off the picture and
// those the skip function names do not count.
template <typename Skip>
int LineColour(const Image& im, const std::vector<std::pair<int, int>>& line, Skip skip) {
  int colour = -2;
  for (auto [x, y] : line) {
    if (x < 0 || y < 0 || x >= im.width || y >= im.height || skip(x, y)) continue;
    if (colour == -2) colour = im.At(x, y);
    if (im.At(x, y) != colour) return -1;
  }
  return colour;
}

const char* const kSide[4] = {"top", "bottom", "left", "right"};

// Nothing but whole lines (a neighbouring frame, a fill) within 3 pixels outside r.
void ExpectClearOutside(const Image& im, const Rect& r, const std::vector<Rect>& others,
                        const std::string& what) {
  auto in_other = [&](int x, int y) {
    return std::any_of(others.begin(), others.end(), [&](const Rect& o) { return o.Holds(x, y); });
  };
  for (int side = 0; side < 4; ++side) {
    for (int d = 1; d <= 3; ++d) {
      EXPECT_NE(LineColour(im, SideLine(r, side, d), in_other), -1)
          << what << ": something drawn " << d << " px outside its " << kSide[side] << " edge";
    }
  }
}

// Inside r: the frame lines (each one colour, unlike the face), then 3 clear lines.
void ExpectClearInside(const Image& im, const Rect& r, const std::string& what) {
  if (r.x1 - r.x0 < 14 || r.y1 - r.y0 < 14) return;
  std::map<int, int> count;
  for (int y = r.y0 + 1; y < r.y1; ++y) {
    for (int x = r.x0 + 1; x < r.x1; ++x) ++count[im.At(x, y)];
  }
  const int face = std::max_element(count.begin(), count.end(), [](auto& a, auto& b) {
                     return a.second < b.second;
                   })->first;
  auto none = [](int, int) { return false; };
  int frame = 0;
  while (frame < 3) {
    bool frame_line = true;
    for (int side = 0; side < 4; ++side) {
      int c = LineColour(im, SideLine(r, side, -(frame + 1)), none);
      frame_line = frame_line && c >= 0 && c != face;
    }
    if (!frame_line) break;
    ++frame;
  }
  for (int side = 0; side < 4; ++side) {
    for (int d = frame + 1; d <= frame + 3; ++d) {
      EXPECT_NE(LineColour(im, SideLine(r, side, -d), none), -1)
          << what << ": something drawn " << d - frame << " px inside its " << kSide[side]
          << " frame";
    }
  }
}

// A screen with the small pictures the program may place on it, each alone.
std::vector<std::pair<std::string, Image>> Looks(const std::string& picture) {
  std::vector<std::pair<std::string, Image>> looks;
  const Image& base = Member(picture);
  looks.push_back({picture, base});
  auto with = [&](const std::string& member, int x, int y) {
    Image im = base;
    im.Place(Member(member), x, y);
    looks.push_back({picture + " with " + member, std::move(im)});
  };
  if (picture == "Sim21s.pcx") {
    for (int k = 1; k <= 4; ++k) with("JUOMA" + std::to_string(k) + ".PCX", kJuomaX, kJuomaY);
    with("Teksti1.pcx", kTekstiX, kTekstiY);
    with("Teksti2.pcx", kTekstiX, kTekstiY);
  }
  if (picture == "aik31s.pcx") {
    for (int level = 1; level <= 4; ++level) {
      for (int day = 0; day <= 1; ++day) {
        with("RISKI" + std::to_string(level) + std::to_string(day) + ".PCX", kRiskX, kRiskY);
      }
    }
  }
  return looks;
}

TEST(LegibilityTest, NothingDrawnWithinThreePixelsOfAnEdge) {
  for (const ScreenTable& st : ScreenTables()) {
    if (Member(st.picture).width != 640) continue;
    const ButtonTable& t = *st.buttons;
    std::vector<Rect> rects;
    for (int n = 1; n <= t.Count(); ++n) rects.push_back(Of(t[n]));
    // The start screen's one button is the whole screen.
    if (rects.size() == 1 && rects[0].x1 >= 640) continue;
    for (const auto& [what, im] : Looks(st.picture)) {
      for (size_t i = 0; i < rects.size(); ++i) {
        std::vector<Rect> others = rects;
        others.erase(others.begin() + long(i));
        const std::string where = what + " button " + std::to_string(i + 1);
        ExpectClearOutside(im, rects[i], others, where);
        ExpectClearInside(im, rects[i], where);
      }
    }
  }
  // The graph's frame, which the program draws over both graph pictures.
  for (const char* name : {"Sim31s.pcx", "Sim32s.pcx"}) {
    const Image& im = Member(name);
    if (im.width == 640) ExpectClearOutside(im, {32, 84, 608, 276}, {}, std::string(name) + " graph");
  }
  // Pictures with a frame of their own.
  std::vector<std::string> framed = {"Kallo.pcx"};
  for (int level = 1; level <= 4; ++level) {
    for (int day = 0; day <= 1; ++day) {
      framed.push_back("RISKI" + std::to_string(level) + std::to_string(day) + ".PCX");
    }
  }
  for (const std::string& name : framed) {
    const Image& im = Member(name);
    if (im.width > 0) ExpectClearInside(im, {0, 0, im.width - 1, im.height - 1}, name);
  }
}

TEST(LegibilityTest, TheMarkerCrossesNothingButTheBands) {
  const Image& im = Member("aik31s.pcx");
  if (im.width != 640) return;
  // The marker's last row is the top edge of the limit fields under the scale, which
  // it crosses by design; above them, along any row of its path the colour may change
  // only where a band begins or ends: four bands give at most five changes, a word gives
  // many more.
  const int bottom = std::min<int>(kMarkerBottom, TableOf("aik31s.pcx")[3].y - 1);
  for (int y = kMarkerTop; y <= bottom; ++y) {
    int changes = 0;
    for (int x = kMarkerLeft + 1; x <= kMarkerRight; ++x) changes += im.At(x, y) != im.At(x - 1, y);
    EXPECT_LE(changes, 5) << "row " << y << " of the marker's path holds more than the bands";
  }
}

// The scale's bands, left to right, read off the row through their middle, and the
// colour of the strip behind them.
struct Scale {
  std::vector<int> bands;
  int strip = -1;
};

Scale ReadScale() {
  Scale s;
  const Image& im = Member("aik31s.pcx");
  if (im.width != 640) return s;
  // The first band lies left of the first limit; its rows are those of the marker's
  // height that are not the strip's colour.
  const int x = kMarkerLeft + 20;
  s.strip = im.At(x, kMarkerTop);
  int top = -1, bottom = -1;
  for (int y = kMarkerTop; y <= kMarkerBottom; ++y) {
    if (im.At(x, y) == s.strip) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return s;
  const int row = (top + bottom) / 2;
  for (int xx = kMarkerLeft + 1; xx < kMarkerRight - 1; ++xx) {
    int c = im.At(xx, row);
    if (c != s.strip && (s.bands.empty() || s.bands.back() != c)) s.bands.push_back(c);
  }
  return s;
}

TEST(LegibilityTest, ColourDifferenceMatchesPublishedPairs) {
  struct Case {
    Lab p, q;
    double expected;
  };
  const Case cases[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DeltaE2000(c.p, c.q), c.expected, 1e-4);
    EXPECT_NEAR(DeltaE2000(c.q, c.p), c.expected, 1e-4);
  }
  // A grey stays a grey for every reader, and red and green fall together without one
  // kind of cone: what makes the simulation worth running.
  for (Vision v : {Vision::kDeuteranopia, Vision::kProtanopia}) {
    EXPECT_LT(DeltaE2000(ToLab(Seen({128, 128, 128}, v)), ToLab(Seen({128, 128, 128}, Vision::kNormal))), 1.0);
    EXPECT_LT(DeltaE2000(ToLab(Seen({200, 120, 0}, v)), ToLab(Seen({130, 150, 0}, v))),
              DeltaE2000(ToLab(Seen({200, 120, 0}, Vision::kNormal)),
                         ToLab(Seen({130, 150, 0}, Vision::kNormal))) / 2);
  }
}

TEST(LegibilityTest, RiskColoursStayApartForEveryReader) {
  const Scale s = ReadScale();
  ASSERT_EQ(s.bands.size(), 4u) << "the scale should show four bands";
  const char* const names[3] = {"normal", "deuteranopia", "protanopia"};
  const Vision visions[3] = {Vision::kNormal, Vision::kDeuteranopia, Vision::kProtanopia};
  for (int v = 0; v < 3; ++v) {
    for (size_t b = 0; b < 4; ++b) {
      EXPECT_GE(SeenDifference(s.bands[b], s.strip, visions[v]), 10.0)
          << "band " << b + 1 << " against the strip behind it, " << names[v];
      if (b + 1 < 4) {
        EXPECT_GE(SeenDifference(s.bands[b], s.bands[b + 1], visions[v]), 10.0)
            << "bands " << b + 1 << " and " << b + 2 << ", " << names[v];
      }
    }
  }
}

TEST(LegibilityTest, EveryColourSquareHasAnEdgeThatStandsOut) {
  const Scale s = ReadScale();
  ASSERT_EQ(s.bands.size(), 4u);
  // The bands are their own edge against the strip.
  for (size_t b = 0; b < 4; ++b) {
    EXPECT_GE(Contrast(s.bands[b], s.strip), 3.0) << "band " << b + 1 << " on its strip";
  }
  // Each risk picture's square shows its level's band colour inside an edge.
  for (int level = 1; level <= 4; ++level) {
    for (int day = 0; day <= 1; ++day) {
      const std::string name = "RISKI" + std::to_string(level) + std::to_string(day) + ".PCX";
      const Image& im = Member(name);
      if (im.width == 0) continue;
      const int fill = s.bands[level - 1];
      Rect box{im.width, im.height, -1, -1};
      for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) {
          if (im.At(x, y) != fill) continue;
          box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
        }
      }
      ASSERT_GE(box.x1, box.x0) << name << " shows no square of its band's colour";
      auto none = [](int, int) { return false; };
      for (int side = 0; side < 4; ++side) {
        int edge = LineColour(im, SideLine(box, side, 1), none);
        int around = LineColour(im, SideLine(box, side, 3), none);
        ASSERT_GE(edge, 0) << name << " square's " << kSide[side] << " edge is not one colour";
        ASSERT_GE(around, 0) << name << " square's " << kSide[side] << " surroundings";
        EXPECT_GE(Contrast(edge, around), 3.0) << name << " square's " << kSide[side] << " edge";
        for (Vision v : {Vision::kDeuteranopia, Vision::kProtanopia}) {
          EXPECT_GE(SeenDifference(fill, around, v), 10.0) << name << " square against its ground";
        }
      }
    }
  }
}

TEST(LegibilityTest, RiskTextStartsAtOneMargin) {
  const ButtonTable& t = TableOf("aik31s.pcx");
  const Rect fields[2] = {{t[6].x - kRiskX, t[6].y - kRiskY, t[6].x + t[6].cx - kRiskX,
                           t[6].y + t[6].cy - kRiskY},
                          {t[7].x - kRiskX, t[7].y - kRiskY, t[7].x + t[7].cx - kRiskX,
                           t[7].y + t[7].cy - kRiskY}};
  const Scale s = ReadScale();
  ASSERT_EQ(s.bands.size(), 4u);
  for (int level = 1; level <= 4; ++level) {
    for (int day = 0; day <= 1; ++day) {
      const std::string name = "RISKI" + std::to_string(level) + std::to_string(day) + ".PCX";
      const Image& im = Member(name);
      if (im.width == 0) continue;
      const int ground = im.At(1, 1);
      // Below the heading row, which is as deep as the square.
      int square_bottom = 0;
      for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) {
          if (im.At(x, y) == s.bands[level - 1]) square_bottom = y;
        }
      }
      std::vector<int> starts;
      int line_start = -1;
      for (int y = square_bottom + 3; y < im.height - 1; ++y) {
        int left = -1;
        for (int x = 1; x < im.width - 1 && left < 0; ++x) {
          bool in_field = fields[0].Holds(x, y) || fields[1].Holds(x, y);
          if (!in_field && im.At(x, y) != ground) left = x;
        }
        if (left >= 0) {
          line_start = line_start < 0 ? left : std::min(line_start, left);
        } else if (line_start >= 0) {
          starts.push_back(line_start);
          line_start = -1;
        }
      }
      ASSERT_GE(starts.size(), 3u) << name;
      auto [lo, hi] = std::minmax_element(starts.begin(), starts.end());
      EXPECT_LE(*hi - *lo, 2) << name << ": its lines start between x " << *lo << " and " << *hi;
    }
  }
}

}  // namespace
}  // namespace bacsim::pictures
