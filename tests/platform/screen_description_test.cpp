// What a screen's description keeps of the small pictures placed on it when something
// is drawn over them: a fill, a text or a copied face over a rectangle covers the
// pictures inside it, and a whole screen's picture put at the corner covers everything.
// The browser's layer says what the description holds, so a picture kept there after it
// was covered would be announced as still showing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/screen_description.h"

namespace bacsim::platform {
namespace {

std::vector<std::string> PictureNames() {
  std::vector<std::string> names;
  for (const PlacedPicture& p : CurrentDescription().pictures) names.push_back(p.name);
  return names;
}

class ScreenDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScreenDescription();
    DescribeScreenPushed("Screen.pcx");
  }
  void TearDown() override { ResetScreenDescription(); }
};

// A diary cell at 100,50, 40 × 20 with its edges, showing a count picture at its corner;
// a note picture elsewhere that nothing here draws over.
constexpr Box kCell{100, 50, 40, 20};

TEST_F(ScreenDescriptionTest, DrawingOverARectangleCoversOnlyThePicturesInsideIt) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"a fill of the cell (the count set to 0)", [] { DescribeFill(kCell); }, {"NOTE.PCX"}},
      {"a text written into the cell", [] { DescribeText(kCell, "3"); }, {"NOTE.PCX"}},
      {"another face copied onto the cell", [] { DescribeCopy({0, 0, 40, 20}, kCell); },
       {"NOTE.PCX"}},
      {"a fill of a bigger box around the cell", [] { DescribeFill({90, 40, 100, 60}); },
       {"NOTE.PCX"}},
      // The box's far edges are outside it: x + w and y + h belong to the neighbours.
      {"a fill of the cell's right neighbour", [] { DescribeFill({60, 50, 40, 20}); },
       {"ANN03.PCX", "NOTE.PCX"}},
      {"a fill of the cell's upper neighbour", [] { DescribeFill({100, 30, 40, 20}); },
       {"ANN03.PCX", "NOTE.PCX"}},
      {"a fill that only overlaps the picture's far part", [] { DescribeFill({110, 55, 40, 20}); },
       {"ANN03.PCX", "NOTE.PCX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetScreenDescription();
    DescribeScreenPushed("Screen.pcx");
    DescribePicture("ANN03.PCX", kCell.x, kCell.y);
    DescribePicture("NOTE.PCX", 300, 200);
    const int before = CurrentDescription().serial;
    c.draw();
    EXPECT_EQ(PictureNames(), c.left);
    if (c.left.size() == 1) EXPECT_GT(CurrentDescription().serial, before) << "the change is news";
  }
}

// Emptying a cell that already shows nothing is no change: the backend is not told again.
TEST_F(ScreenDescriptionTest, AFillOverNothingIsNoChange) {
  DescribeFill(kCell);
  const int before = CurrentDescription().serial;
  DescribeFill(kCell);
  EXPECT_EQ(CurrentDescription().serial, before);
}

TEST_F(ScreenDescriptionTest, AWholeScreenPictureAtTheCornerCoversValuesAndPictures) {
  DescribeText({10, 10, 50, 12}, "180");
  DescribeCopy({0, 0, 40, 20}, {200, 50, 40, 20});
  DescribePicture("ANN03.PCX", kCell.x, kCell.y);
  DescribePicture("ANN12.PCX", 140, 50);
  DescribePicture("Screen.pcx", 0, 0);
  const ScreenDescription& d = CurrentDescription();
  EXPECT_TRUE(d.values.empty());
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"Screen.pcx"});
  // What is drawn after it shows as usual.
  DescribePicture("ANN05.PCX", kCell.x, kCell.y);
  DescribeText({10, 10, 50, 12}, "75");
  EXPECT_EQ(PictureNames(), (std::vector<std::string>{"Screen.pcx", "ANN05.PCX"}));
  ASSERT_EQ(d.values.size(), 1u);
  EXPECT_EQ(d.values[0].text, "75");
}

// Only the top screen is drawn over: the one below comes back with its pictures.
TEST_F(ScreenDescriptionTest, DrawingOnAScreenAboveLeavesTheOneBelowAsItWas) {
  DescribePicture("ANN03.PCX", kCell.x, kCell.y);
  DescribeScreenPushed("Dialog.pcx");
  DescribeFill(kCell);
  DescribePicture("Dialog.pcx", 0, 0);
  DescribeScreenPopped();
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"ANN03.PCX"});
}

}  // namespace
}  // namespace bacsim::platform
