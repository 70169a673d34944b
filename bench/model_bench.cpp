// The blood alcohol model over a whole schedule: every cell at the most portions (the
// curve reaches the deadly level and the loop stops there), and one portion an hour,
// which runs every one of the 480 steps.
#include "bench.h"
#include "person/person.h"
#include "sim/model.h"

namespace bacsim::bench {
namespace {

void FillSchedule(int portions_per_cell, int rows) {
  ClearSchedule();
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 10; ++c)
      DrinkGrid[size_t(r)][size_t(c)] = r <= rows ? portions_per_cell : 0;
  ComputeScheduleTotals();
}

void Simulate(benchmark::State& state, int portions_per_cell, int rows) {
  SexCode = 1;
  Height = 180;
  Weight = 80;
  FillSchedule(portions_per_cell, rows);
  for (auto _ : state) {
    SimulateEvening();
    benchmark::DoNotOptimize(LevelCurve.data());
  }
  state.counters["peak_permille"] = PeakLevel;
  state.counters["peak_step"] = PeakStep;
}

}  // namespace

void RegisterModelBenchmarks() {
  benchmark::RegisterBenchmark("model/simulate_evening/every_cell_5", Simulate, 5, 3);
  benchmark::RegisterBenchmark("model/simulate_evening/one_an_hour", Simulate, 1, 1);
}

}  // namespace bacsim::bench
