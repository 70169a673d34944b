// Finding a member in the program's library: the first entry is found in the window the
// library keeps at entry 0; the last one walks the whole directory six entries a read,
// after one read to bring the window back from where the previous lookup left it.
#include "bench.h"
#include "bench_pictures.h"
#include "imaging/library.h"

namespace bacsim::bench {
namespace {

kit::ImageLibrary& Library() {
  static kit::ImageLibrary lib = [] {
    kit::ImageLibrary l;
    kit::OpenLibrary(kit::kLibraryFileMode, ProgramLibraryPath(), &l, nullptr, 0);
    return l;
  }();
  return lib;
}

void Lookup(benchmark::State& state, std::string name, bool must_find) {
  kit::ImageLibrary& lib = Library();
  kit::LibraryEntry entry;
  // One lookup first, so every timed one starts from where a lookup of the same name
  // left the window.
  int16_t status = kit::FindLibraryEntry(&lib, name, &entry);
  const uint64_t reads_before = lib.directoryReads;
  for (auto _ : state) {
    status = kit::FindLibraryEntry(&lib, name, &entry);
    benchmark::DoNotOptimize(entry);
  }
  if ((status == kit::kOk) != must_find) state.SkipWithError("unexpected lookup result");
  state.counters["dir_reads"] = benchmark::Counter(double(lib.directoryReads - reads_before),
                                                   benchmark::Counter::kAvgIterations);
  state.counters["entries"] = double(lib.count);
}

}  // namespace

void RegisterLibraryBenchmarks() {
  kit::ImageLibrary& lib = Library();
  if (lib.mode != kit::kLibraryFileMode) return;
  std::vector<std::string> names = LibraryNames(&lib);
  if (names.empty()) return;
  benchmark::RegisterBenchmark(("lookup/first/" + names.front()).c_str(), Lookup, names.front(),
                               true);
  benchmark::RegisterBenchmark(("lookup/last/" + names.back()).c_str(), Lookup, names.back(), true);
  benchmark::RegisterBenchmark("lookup/missing/NOSUCH.PCX", Lookup, std::string("NOSUCH.PCX"),
                               false);
}

}  // namespace bacsim::bench
