// The image library the build makes: every member the program asks for is there and
// decodes, and every button of every table lies on its picture as the program expects to
// draw on it (bevels for the pressed look, fields in the colour they are filled with,
// grid cells as the program paints them).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "contrast.h"
#include "decoded_library.h"
#include "palette.h"
#include "tables.h"

namespace bacsim::pictures {
namespace {

class LibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    images_ = new std::map<std::string, Image>(DecodeLibrary(BACSIM_LIBRARY_PATH));
    ASSERT_FALSE(images_->empty()) << BACSIM_LIBRARY_PATH << " does not open";
  }
  static void TearDownTestSuite() {
    delete images_;
    images_ = nullptr;
  }
  static const Image& Get(const std::string& name) {
    auto it = images_->find(name);
    if (it == images_->end()) {
      static const Image empty;
      ADD_FAILURE() << name << " is missing or does not decode";
      return empty;
    }
    return it->second;
  }
  static std::map<std::string, Image>* images_;
};

std::map<std::string, Image>* LibraryTest::images_ = nullptr;

TEST_F(LibraryTest, EveryMemberIsThereDecodesAndCarriesThePalette) {
  EXPECT_EQ(MemberNames().size(), 46u);
  for (const std::string& name : MemberNames()) {
    const Image& image = Get(name);
    EXPECT_EQ(image.palette, PcxPalette()) << name;
    bool screen = name.find(".pcx") != std::string::npos && name != "Teksti1.pcx" &&
                  name != "Teksti2.pcx" && name != "Kallo.pcx";
    if (screen) {
      EXPECT_EQ(image.width, 640) << name;
      EXPECT_EQ(image.height, 480) << name;
    }
  }
}

// Pictures placed at computed positions stay where they belong.
TEST_F(LibraryTest, PlacedPicturesFitTheirPlaces) {
  const ButtonTable& sim2 = TableOf("Sim21s.pcx");
  for (int k = 1; k <= 4; ++k) {
    const Image& j = Get("JUOMA" + std::to_string(k) + ".PCX");
    EXPECT_LE(16 + j.width, int(sim2[52].x)) << "JUOMA" << k << " reaches the count buttons";
    EXPECT_LE(354 + j.height, int(sim2[1].y)) << "JUOMA" << k << " reaches the help button";
  }
  const Image& t1 = Get("Teksti1.pcx");
  const Image& t2 = Get("Teksti2.pcx");
  EXPECT_EQ(t1.width, t2.width) << "Teksti2 must cover Teksti1 wholly";
  EXPECT_EQ(t1.height, t2.height);
  EXPECT_LE(336 + t1.height, int(sim2[52].y)) << "the label runs into the count buttons";
  EXPECT_LE(16 + t1.width, int(sim2[3].x));
  // The warning for a peak just above 4.0: PeakX clamped to 370, PeakY 82; the kit takes
  // x down to a multiple of 8.
  const Image& kallo = Get("Kallo.pcx");
  int kx = (370 + 32) / 8 * 8, ky = 82 - 35;
  EXPECT_LE(kx + kallo.width, 640);
  EXPECT_GE(ky, 0);
  EXPECT_LE(ky + kallo.height, 480);
  const ButtonTable& aik3 = TableOf("aik31s.pcx");
  for (const char* name : {"RISKI10.PCX", "RISKI41.PCX"}) {
    const Image& r = Get(name);
    EXPECT_LE(229 + r.height, int(aik3[1].y)) << name << " reaches the help button";
    EXPECT_LE(8 + r.width, 640) << name;
  }
}

bool OnEdge(const ButtonEntry& e, int x, int y) {
  bool in = x >= e.x && x <= e.x + e.cx && y >= e.y && y <= e.y + e.cy;
  return in && (x == e.x || x == e.x + e.cx || y == e.y || y == e.y + e.cy);
}

// A rectangle's inclusive edge is one colour, the frame the program's drawing expects.
// Where a neighbour of the same table shares the edge line, that pixel belongs to both
// and is not counted against either.
int EdgeColour(const Image& im, const ButtonEntry& e, std::string* fault,
               const ButtonTable* table = nullptr, int self = 0) {
  auto shared = [&](int x, int y) {
    if (!table) return false;
    for (int n = 1; n <= table->Count(); ++n) {
      if (n != self && OnEdge((*table)[n], x, y)) return true;
    }
    return false;
  };
  int x2 = e.x + e.cx, y2 = e.y + e.cy;
  std::vector<std::pair<int, int>> edge;
  for (int x = e.x; x <= x2; ++x) edge.insert(edge.end(), {{x, e.y}, {x, y2}});
  for (int y = e.y; y <= y2; ++y) edge.insert(edge.end(), {{e.x, y}, {x2, y}});
  // The frame's colour is that of a pixel no neighbour shares, or of any pixel when a
  // button is surrounded on all sides (an inner key of a keypad).
  int c = im.At(e.x, e.y);
  for (auto [x, y] : edge) {
    if (!shared(x, y)) {
      c = im.At(x, y);
      break;
    }
  }
  for (auto [x, y] : edge) {
    if (im.At(x, y) != c && !shared(x, y)) {
      *fault = "edge not one colour at " + std::to_string(x) + ", " + std::to_string(y);
    }
  }
  return c;
}

bool InsideIs(const Image& im, const ButtonEntry& e, int colour) {
  for (int y = e.y + 1; y < e.y + e.cy; ++y) {
    for (int x = e.x + 1; x < e.x + e.cx; ++x) {
      if (im.At(x, y) != colour) return false;
    }
  }
  return true;
}

// The raised bevel: a press draws dark grey over its top-left lines and light grey over
// its bottom-right lines, so those must be light and dark here.
void ExpectBevel(const Image& im, const ButtonEntry& e, const std::string& where) {
  int x = e.x, y = e.y, cx = e.cx, cy = e.cy;
  for (int i = 3; i <= cx - 3; ++i) {
    EXPECT_EQ(im.At(x + i, y + 1), kWhite) << where;
    EXPECT_EQ(im.At(x + i, y + 2), kWhite) << where;
    EXPECT_EQ(im.At(x + i, y + cy - 1), kDarkGrey) << where;
    EXPECT_EQ(im.At(x + i, y + cy - 2), kDarkGrey) << where;
  }
  for (int j = 3; j <= cy - 3; ++j) {
    EXPECT_EQ(im.At(x + 1, y + j), kWhite) << where;
    EXPECT_EQ(im.At(x + 2, y + j), kWhite) << where;
    EXPECT_EQ(im.At(x + cx - 1, y + j), kDarkGrey) << where;
    EXPECT_EQ(im.At(x + cx - 2, y + j), kDarkGrey) << where;
  }
}

// What the program fills each field with, by table and button number.
std::map<std::string, std::map<int, int>> FieldColours() {
  std::map<std::string, std::map<int, int>> f;
  for (int n : {7, 8, 9}) f["Sim11s.pcx"][n] = kWhite;
  for (int n : {8, 9, 10, 11}) f["aik11s.pcx"][n] = kWhite;
  for (const char* d : {"aik12.pcx", "aik13.pcx", "sim12.pcx", "sim13.pcx"}) f[d][13] = kWhite;
  for (int n = 48; n <= 51; ++n) f["Sim21s.pcx"][n] = kRed;
  for (const char* s : {"Sim31s.pcx", "Sim32s.pcx"}) {
    for (int n = 3; n <= 49; ++n) f[s][n] = kRed;
  }
  for (int n : {3, 4, 5, 8, 9, 10}) f["aik31s.pcx"][n] = kRed;
  return f;
}

TEST_F(LibraryTest, EveryButtonLiesOnItsRectangle) {
  auto fields = FieldColours();
  for (const ScreenTable& st : ScreenTables()) {
    const Image& im = Get(st.picture);
    if (im.width != 640) continue;
    const ButtonTable& t = *st.buttons;
    for (int n = 1; n <= t.Count(); ++n) {
      const ButtonEntry& e = t[n];
      std::string where = st.picture + " " + st.table + " button " + std::to_string(n);
      if (e.x + e.cx >= 640 || e.y + e.cy >= 480) {
        // Only the start screen's button reaches past the screen: it is the screen.
        EXPECT_EQ(st.table, "SpeliNapit^") << where;
        continue;
      }
      std::string fault;
      int edge = EdgeColour(im, e, &fault, &t, n);
      EXPECT_EQ(fault, "") << where;
      // Somewhere just outside the rectangle the picture differs from its edge, so the
      // frame is drawn on this rectangle and not on a larger one.
      bool differs = false;
      for (int x = e.x; x <= e.x + e.cx; ++x) {
        if (e.y > 0 && im.At(x, e.y - 1) != edge) differs = true;
        if (e.y + e.cy + 1 < 480 && im.At(x, e.y + e.cy + 1) != edge) differs = true;
      }
      EXPECT_TRUE(differs) << where;
      if (e.tyyli == StyleBevel || e.tyyli == StyleBevelHold) {
        EXPECT_EQ(edge, kBlack) << where;
        ExpectBevel(im, e, where);
      }
      auto f = fields[st.picture].find(n);
      if (f != fields[st.picture].end()) {
        EXPECT_TRUE(InsideIs(im, e, f->second)) << where << " is not an empty field";
      }
    }
  }
}

TEST_F(LibraryTest, ScheduleCellsAndCountFacesMatchWhatTheProgramPaints) {
  const ButtonTable& t = TableOf("Sim21s.pcx");
  const Image& im = Get("Sim21s.pcx");
  if (im.width != 640) return;
  std::string fault;
  for (int n = 4; n <= 43; ++n) {
    EXPECT_EQ(EdgeColour(im, t[n], &fault), kLightGrey) << n;
    EXPECT_TRUE(InsideIs(im, t[n], kRed)) << "cell " << n;
  }
  // Count 0 is what an emptied cell shows; every face keeps the cells' light grey edge,
  // since the program copies the whole button into a cell.
  EXPECT_TRUE(InsideIs(im, t[52], kRed));
  std::set<std::vector<int>> faces;
  for (int n = 52; n <= 57; ++n) {
    EXPECT_EQ(EdgeColour(im, t[n], &fault), kLightGrey) << n;
    std::vector<int> face;
    for (int y = t[n].y; y <= t[n].y + t[n].cy; ++y) {
      for (int x = t[n].x; x <= t[n].x + t[n].cx; ++x) face.push_back(im.At(x, y));
    }
    faces.insert(face);
  }
  EXPECT_EQ(faces.size(), 6u) << "two counts look alike";
  EXPECT_EQ(fault, "");
}

TEST_F(LibraryTest, DiaryCellsAndCountPicturesShareTheirEdge) {
  const ButtonTable& t = TableOf("aik21s.pcx");
  const Image& im = Get("aik21s.pcx");
  if (im.width != 640) return;
  std::string fault;
  for (int n = 34; n <= 89; ++n) {
    EXPECT_EQ(EdgeColour(im, t[n], &fault), kDarkGrey) << n;
    EXPECT_TRUE(InsideIs(im, t[n], kLightRed)) << "cell " << n;
  }
  ButtonEntry whole;
  whole.cx = 48;
  whole.cy = 48;
  for (int k = 1; k <= 15; ++k) {
    const Image& ann = Get((k < 10 ? "ANN0" : "ANN") + std::to_string(k) + ".PCX");
    ASSERT_EQ(ann.width, 49) << k;
    ASSERT_EQ(ann.height, 49) << k;
    EXPECT_EQ(EdgeColour(ann, whole, &fault), kDarkGrey) << k;
    EXPECT_FALSE(InsideIs(ann, whole, kLightRed)) << "count " << k << " looks empty";
  }
  EXPECT_EQ(fault, "");
}

// The selection frame is one pixel on a cell's edge, between the pixels just inside this
// cell and just inside its neighbour; those are what it must stand out against, for
// every look a cell can take. The program frames schedule cells in blue and diary cells
// in light cyan.
constexpr int kScheduleMark = kBlue, kDiaryMark = kLightCyan;

void ExpectFrameShowsOn(const Image& im, int x0, int y0, int size, int mark,
                        const std::string& what) {
  double worst = 100.0;
  for (int i = 1; i < size; ++i) {
    for (auto [x, y] : {std::pair{x0 + i, y0 + 1},
                        {x0 + i, y0 + size - 1},
                        {x0 + 1, y0 + i},
                        {x0 + size - 1, y0 + i}}) {
      worst = std::min(worst, Contrast(mark, im.At(x, y)));
    }
  }
  EXPECT_GE(worst, 3.0) << what << ": the selection frame is hard to see beside it";
}

TEST_F(LibraryTest, SelectionFramesStandOutOnEveryCellLook) {
  const ButtonTable& sim2 = TableOf("Sim21s.pcx");
  const Image& schedule = Get("Sim21s.pcx");
  if (schedule.width == 640) {
    for (int n : {4, 43}) {
      ExpectFrameShowsOn(schedule, sim2[n].x, sim2[n].y, 48, kScheduleMark,
                         "empty schedule cell " + std::to_string(n));
    }
    for (int n = 52; n <= 57; ++n) {
      ExpectFrameShowsOn(schedule, sim2[n].x, sim2[n].y, 48, kScheduleMark,
                         "face of count " + std::to_string(n - 52));
    }
  }
  const ButtonTable& aik2 = TableOf("aik21s.pcx");
  const Image& diary = Get("aik21s.pcx");
  if (diary.width == 640) {
    for (int n : {34, 89}) {
      ExpectFrameShowsOn(diary, aik2[n].x, aik2[n].y, 48, kDiaryMark,
                         "empty diary cell " + std::to_string(n));
    }
  }
  for (int k = 1; k <= 15; ++k) {
    const Image& ann = Get((k < 10 ? "ANN0" : "ANN") + std::to_string(k) + ".PCX");
    if (ann.width != 49) continue;
    ExpectFrameShowsOn(ann, 0, 0, 48, kDiaryMark, "diary face of count " + std::to_string(k));
  }
}

// Above the graph the program writes the peak's value 16 pixels over the peak and, for a
// peak at the top, places the warning 35 pixels over it: PeakX is at least 32 and at most
// 370, the warning's x goes down to a multiple of 8. No word of the picture may lie there.
TEST_F(LibraryTest, NothingToReadWhereThePeakLabelAndWarningGo) {
  const Image& kallo = Get("Kallo.pcx");
  const int left = 32 - 10, right = (370 + 32) / 8 * 8 + kallo.width - 1;
  const int top = 82 - 35;
  for (const char* name : {"Sim31s.pcx", "Sim32s.pcx"}) {
    const Image& im = Get(name);
    if (im.width != 640) continue;
    int covered = 0;
    for (int y = top; y < 84; ++y) {
      for (int x = left; x <= right; ++x) {
        if (im.At(x, y) != kBlue) ++covered;
      }
    }
    EXPECT_EQ(covered, 0) << name << ": pixels that a peak label or the warning would hide";
  }
}

// The graph's area is left plain for the curve, and the dialogs' value fields lie where
// the hub shows the same value.
TEST_F(LibraryTest, GraphAreaIsPlainAndDialogsKeepTheHubsFields) {
  for (const char* name : {"Sim31s.pcx", "Sim32s.pcx"}) {
    const Image& im = Get(name);
    if (im.width != 640) continue;
    ButtonEntry area;
    area.x = 31;
    area.y = 83;
    area.cx = 578;
    area.cy = 194;
    int background = im.At(32, 84);
    EXPECT_TRUE(InsideIs(im, area, background)) << name;
  }
  const std::pair<const char*, const char*> dialogs[] = {{"aik12.pcx", "aik11s.pcx"},
                                                         {"aik13.pcx", "aik11s.pcx"},
                                                         {"sim12.pcx", "Sim11s.pcx"},
                                                         {"sim13.pcx", "Sim11s.pcx"}};
  for (auto [dialog, hub] : dialogs) {
    const ButtonEntry& f = TableOf(dialog)[13];
    const Image& d = Get(dialog);
    const Image& h = Get(hub);
    if (d.width != 640 || h.width != 640) continue;
    for (int y = f.y; y <= f.y + f.cy; ++y) {
      for (int x = f.x; x <= f.x + f.cx; ++x) {
        ASSERT_EQ(d.At(x, y), h.At(x, y)) << dialog << " field differs from " << hub;
      }
    }
  }
}

// Fields 6 and 7 of the weekly result lie inside the risk picture's area: the risk
// pictures whose level makes the program write them show them as fields.
TEST_F(LibraryTest, RiskPicturesShowTheFieldsTheProgramWrites) {
  const ButtonTable& t = TableOf("aik31s.pcx");
  for (int level = 1; level <= 4; ++level) {
    for (int day = 0; day <= 1; ++day) {
      std::string name = "RISKI" + std::to_string(level) + std::to_string(day) + ".PCX";
      const Image& im = Get(name);
      if (im.width == 0) continue;
      auto local = [](ButtonEntry e) {
        e.x -= 8;
        e.y -= 229;
        return e;
      };
      std::string fault;
      if (level >= 3) {
        EdgeColour(im, local(t[6]), &fault);
        EXPECT_TRUE(InsideIs(im, local(t[6]), kLightBlue)) << name;
      }
      if (day == 1) {
        EdgeColour(im, local(t[7]), &fault);
        EXPECT_TRUE(InsideIs(im, local(t[7]), kBlue)) << name;
      }
      EXPECT_EQ(fault, "") << name;
    }
  }
}

}  // namespace
}  // namespace bacsim::pictures
