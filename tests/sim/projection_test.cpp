// The result screen's projection of an evening onto the graph, and the schedule's shared
// records the screens reset.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "model/evening.h"
#include "sim/evening_data.h"
#include "sim/result_screen.h"

namespace bacsim {
namespace {

// Checks how an evening's levels become pixels on the graph, and that clearing the schedule
// empties its records. The projection tests build each evening from a few hour columns for a man
// of height 180, run the model on it and hand the result to ProjectCurve, so they depend on the
// model's numbers as well as on the mapping. The schedule test instead binds records of its own
// before it touches the schedule.
model::Evening ManEvening(double weight, const std::vector<std::pair<int, double>>& portions,
                          int slowdownColumn = 0, bool halfHour = false) {
  // Hours not named stay at zero, and a column named twice keeps its last count, since counts are
  // assigned, not added.
  model::HourTable hourly{};
  for (auto [column, count] : portions) hourly[column] = count;
  return model::SimulateEvening(model::Person{1, 180, weight}, hourly, slowdownColumn > 0 ? 1 : 0,
                                int16_t(slowdownColumn), halfHour);
}

std::vector<std::pair<int, double>> EveryColumn(double portions) {
  std::vector<std::pair<int, double>> all;
  for (int j = 1; j <= 10; ++j) all.push_back({j, portions});
  return all;
}

TEST(ProjectCurveTest, PeakPointsOfWorkedEvenings) {
  const struct {
    const char* name;
    model::Evening evening;
    int peakX, peakY;
  } cases[] = {
      {"empty schedule: the peak step 480 at the right edge", ManEvening(75, {}), 608, 276},
      {"four portions in column 1", ManEvening(75, {{1, 4}}), 74, 222},
      {"column 1, mark at the half hour", ManEvening(75, {{1, 4}}, 1, true), 85, 228},
      {"column 1, mark on the full hour", ManEvening(75, {{1, 4}}, 1, false), 80, 225},
      {"one portion for 100 kg is eliminated as it comes", ManEvening(100, {{1, 1}}), 608, 276},
      {"five portions everywhere, scale 1.0", ManEvening(75, EveryColumn(5)), 146, 82},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CurvePoints points = ProjectCurve(c.evening);
    // Four portions in column 1 peak at 0.5617 in step 35: x is 32 + 35 * 1.2 = 74, and y is 276 -
    // 0.5617 * 96 = 222.08, drawn at 222.
    EXPECT_EQ(points.PeakX, c.peakX);
    EXPECT_EQ(points.PeakY, c.peakY);
  }
}

TEST(ProjectCurveTest, CurvePointsFollowTheGraphMapping) {
  const model::Evening four = ManEvening(75, {{1, 4}});  // scale 2.0
  const CurvePoints points = ProjectCurve(four);
  // Step 0 at x 32 and 1.2 pixels per step; 96 pixels per mille at the magnified scale.
  const std::pair<int, int> xs[] = {{0, 32}, {1, 33}, {2, 34},   {3, 36},
                                    {4, 37}, {5, 38}, {480, 608}};
  // Pixels are rounded, not cut off: step 3 falls at 35.6 and must give 36.
  for (auto [k, x] : xs) EXPECT_EQ(points.CurveX[k], x) << "step " << k;
  for (int k = 0; k <= 480; ++k)
    ASSERT_EQ(points.CurveY[k], std::lround(276 - four.LevelCurve[k] * 96)) << "step " << k;
  EXPECT_EQ(points.CurveX[481], 0);
  EXPECT_EQ(points.CurveY[481], 0);

  const model::Evening deadly = ManEvening(75, EveryColumn(5));  // scale 1.0: 48 pixels per mille
  // The factor 48 below holds only at scale 1.0, so another scale stops the test here.
  ASSERT_EQ(deadly.GraphScale, 1.0);
  EXPECT_EQ(ProjectCurve(deadly).CurveY[95], std::lround(276 - deadly.LevelCurve[95] * 48));
}

TEST(ProjectCurveTest, FlatEveningsLieOnTheBaseline) {
  for (const model::Evening& e : {ManEvening(75, {}), ManEvening(100, {{1, 1}})}) {
    const CurvePoints points = ProjectCurve(e);
    for (int k = 0; k <= 480; ++k) ASSERT_EQ(points.CurveY[k], 276) << "step " << k;
  }
}

TEST(EveningDataTest, ClearScheduleEmptiesTheGridAndTheHours) {
  EveningRecords evening;
  EveningBinding bound(evening);
  for (int i = 1; i <= 3; ++i) Schedule().DrinkGrid[i][4] = 5;
  Schedule().DrinkGrid[4][7] = 1.0;
  ComputeScheduleTotals();
  // Both sums must be filled first, or the zeros checked after ClearSchedule would prove nothing.
  ASSERT_EQ(ScheduleTotals().HourlyPortions[4], 15);
  ASSERT_EQ(ScheduleTotals().KindTotals[4], 1);

  ClearSchedule();
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 24; ++j) EXPECT_EQ(Schedule().DrinkGrid[i][j], 0.0);
  for (int j = 1; j <= 24; ++j) EXPECT_EQ(ScheduleTotals().HourlyPortions[j], 0.0);
}

}  // namespace
}  // namespace bacsim
