// The blood alcohol model over a whole schedule: every cell at the most portions (the
// curve reaches the deadly level and the loop stops there), and one portion an hour,
// which runs every one of the 480 steps. Then the result graph drawn from the curve
// (DrawGraph) on schedules whose curves stay below the skull's level.
#include <cstring>
#include <vector>

#include "bench.h"
#include "person/person.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "sim/evening_data.h"
#include "sim/result_screen.h"

namespace bacsim::bench {
namespace {

void FillSchedule(int portions_per_cell, int rows) {
  ClearSchedule();
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 10; ++c)
      Schedule().DrinkGrid[size_t(r)][size_t(c)] = r <= rows ? portions_per_cell : 0;
  ComputeScheduleTotals();
}

// A man of 180 cm and 80 kg and a schedule, bound as a run's records for one benchmark.
struct BenchEvening {
  PersonData person;
  EveningRecords evening;
  PersonBinding person_bound{person};
  EveningBinding evening_bound{evening};
  BenchEvening(int portions_per_cell, int rows) {
    person.SexCode = 1;
    person.Height = 180;
    person.Weight = 80;
    FillSchedule(portions_per_cell, rows);
  }
};

void Simulate(benchmark::State& state, int portions_per_cell, int rows) {
  BenchEvening run(portions_per_cell, rows);
  for (auto _ : state) {
    Evening() = model::SimulateEvening(Person(), Schedule());
    benchmark::DoNotOptimize(Evening().LevelCurve.data());
  }
  state.counters["peak_permille"] = Evening().PeakLevel;
  state.counters["peak_step"] = Evening().PeakStep;
}

// The graph over whatever the frame holds; drawn in copy mode, every pass leaves the same
// pixels, which the check after the loop holds it to.
void Graph(benchmark::State& state, int portions_per_cell, int rows) {
  BenchEvening run(portions_per_cell, rows);
  Evening() = model::SimulateEvening(Person(), Schedule());
  if (Evening().PeakLevel >= 4.0) {
    state.SkipWithError("the curve reaches the skull's level: not a graph of lines only");
    return;
  }
  std::memset(platform::Frame(), 0, 640 * 480);
  DrawGraph();
  const std::vector<uint8_t> once(platform::Frame(), platform::Frame() + 640 * 480);
  for (auto _ : state) {
    DrawGraph();
    benchmark::DoNotOptimize(platform::Frame());
  }
  if (std::memcmp(once.data(), platform::Frame(), once.size()) != 0)
    state.SkipWithError("a later pass drew other pixels than the first");
  state.counters["steps"] = Evening().LastStep - Evening().FirstStep + 1;
  state.counters["peak_permille"] = Evening().PeakLevel;
}

}  // namespace

void RegisterModelBenchmarks() {
  benchmark::RegisterBenchmark("model/simulate_evening/every_cell_5", Simulate, 5, 3);
  benchmark::RegisterBenchmark("model/simulate_evening/one_an_hour", Simulate, 1, 1);
  // One portion an hour draws a low curve; one in each cell of two rows the heaviest
  // found that stays below the skull's level (all 478 steps, peak 2.6 per mille: the
  // most pixels of vertical lines).
  benchmark::RegisterBenchmark("graph/draw/one_an_hour", Graph, 1, 1);
  benchmark::RegisterBenchmark("graph/draw/two_rows_1", Graph, 1, 2);
}

}  // namespace bacsim::bench
