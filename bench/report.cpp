// The figures kept from the runs and the ratio tables printed after them. A ratio is
// only as good as the run: all of them come from one process, one after another, so
// the machine's load at that moment weighs on both sides alike.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "bench.h"
#include "bench_pictures.h"
#include "platform/kernel_targets.h"

namespace bacsim::bench {
namespace {

// A run's name without the parts Google Benchmark adds for its options.
std::string BaseName(const std::string& name) {
  // Each entry is matched as a prefix of one whole part between slashes, so min_time: also catches
  // min_time:2.000. An option that adds another kind of part to the names needs an entry here, or
  // the lookups by exact name further down find nothing.
  static const char* const kAdded[] = {"repeats:", "real_time", "min_time:", "min_warmup_time:"};
  std::string base;
  size_t start = 0;
  // Takes the name apart at its slashes and joins the parts that stay. For example
  // decode/ours/PMS.PCX/min_time:2.000/repeats:5 becomes decode/ours/PMS.PCX. The last part sets
  // start to one past the size, which ends the loop.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    bool added = false;
    for (const char* a : kAdded) added = added || part.rfind(a, 0) == 0;
    if (!added) base += (base.empty() && start == 0 ? "" : "/") + part;
    start = end + 1;
  }
  return base;
}

// Null stands for a benchmark that did not run, by a filter or a skipped peer, and Us and Ratio
// print it as a dash. The pointer leads into the map itself, so it holds only as long as that
// entry does.
const double* Find(const std::map<std::string, double>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

// Nanoseconds in, microseconds out with one decimal: 52340 gives 52.3.
std::string Us(const double* ns) {
  char b[32];
  if (!ns) return "-";
  std::snprintf(b, sizeof b, "%.1f", *ns / 1000.0);
  return b;
}

// How many times b goes into a. With a peer's time as a and ours as b this is our speed-up; with
// ours as a and the floor as b it is our distance from the floor. A zero or negative b gives a
// dash instead of a division.
std::string Ratio(const double* a, const double* b) {
  char buf[32];
  if (!a || !b || *b <= 0) return "-";
  std::snprintf(buf, sizeof buf, "%.1fx", *a / *b);
  return buf;
}

// Tracks a goal over many rows: met only when every row meets it.
struct Goal {
  Goal(const char* what, bool higher_better, double bound)
      : text(what), higher_is_better(higher_better), limit(bound) {}
  // The first value always replaces the 0 that worst starts with, which any is there to tell.
  // After that the lowest value is kept for a higher-is-better goal and the highest for the other
  // kind. With a lower limit of 10, the values 12 and then 9 leave worst at 9 and met false;
  // exactly 10 would still meet it.
  void Add(double value, const std::string& where) {
    bool ok_here = higher_is_better ? value >= limit : value <= limit;
    if (!any || (higher_is_better ? value < worst : value > worst)) {
      worst = value;
      worst_at = where;
    }
    any = true;
    met = met && ok_here;
  }
  // Held as a bare pointer, not a copy, so the text must outlive the goal; the goals here pass
  // string literals.
  const char* text;
  bool higher_is_better;
  double limit;
  bool any = false, met = true;
  double worst = 0;  // the value furthest from the goal
  std::string worst_at;
};

void PrintGoal(const Goal& g, const char* unit) {
  // Tested before met, since met starts out true and a goal without a single value would otherwise
  // print as MET.
  if (!g.any) {
    std::printf("  %-62s not measured in this run\n", g.text);
    return;
  }
  std::printf("  %-62s %s (worst %.2f%s at %s)\n", g.text, g.met ? "MET   " : "MISSED", g.worst,
              unit, g.worst_at.c_str());
}

// The processor and its caches, since the floor and every ratio to it move with them.
std::string Processor() {
  std::string model = "unknown processor";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);)
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the space after it. The first processor listed speaks for all; where
      // the file or the line is absent, the model stays unknown.
      model = line.substr(line.find(':') + 2);
      break;
    }
  // sysconf gives bytes, or 0 or -1 for a size the system does not know, which prints as a
  // question mark.
  auto kib = [](int name) { return sysconf(name) > 0 ? std::to_string(sysconf(name) / 1024) : "?"; };
  return model + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores; L1d " +
         kib(_SC_LEVEL1_DCACHE_SIZE) + " KiB, L2 " + kib(_SC_LEVEL2_CACHE_SIZE) + " KiB, L3 " +
         kib(_SC_LEVEL3_CACHE_SIZE) + " KiB";
}

// A name not among the pictures counts as not made, and so as one of the program's own screens in
// the goals limited to those.
bool IsMade(const std::string& picture) {
  for (const BenchPicture& bp : Pictures())
    if (bp.name == picture) return bp.made;
  return false;
}

// Each kernel target's decode and encode beside the simple reference and the bit-mask
// encoder, and the goals between them.
void PrintTargets(const std::map<std::string, double>& t, const std::set<std::string>& pictures,
                  const double* floor) {
  const auto& targets = platform::KernelTargets();
  std::vector<std::string> keys;
  for (int64_t target : targets) keys.push_back(TargetKey(target));
  // Takes the order of KernelTargets as best first, and needs at least one target in it.
  const std::string best = keys.front();
  std::string narrowest;  // the last vector target
  // Each vector target overwrites the one before, so the last stays; this is the narrowest only
  // while the list runs from wide to narrow. With no vector target the name stays empty.
  for (int64_t target : targets)
    if (!platform::IsPlainTarget(target)) narrowest = TargetKey(target);
  std::printf("\nkernel targets (decode us; best %s, narrowest vector %s)\n%-12s %9s %9s",
              best.c_str(), narrowest.c_str(), "picture", "byteloop", "simple");
  for (const std::string& k : keys) std::printf(" %9s", k.c_str());
  std::printf(" %9s %9s %9s\n", "best/flr", "narr/best", "simp/narr");
  Goal narrow_vs_ref("narrowest vector target faster than the simple reference (every picture)",
                     true, 1);
  Goal narrow_vs_best("narrowest vector target within 1.5x of the best (the program's screens)",
                      false, 1.5);
  Goal plain_vs_ref("plain kernels no slower than the simple reference (every picture)", true, 1);
  Goal plain_vs_loop("plain kernels no slower than the byte-loop reference (every picture)", true, 1);
  Goal avx512("AVX3 (AVX-512) >= 1.15x faster than AVX2 (the program's screens)", true, 1.15);
  Goal encode_narrow("narrowest target's encode faster than the bit-mask reference (every picture)",
                     true, 1);
  for (const std::string& p : pictures) {
    const double* simple = Find(t, "decode/simple_reference/" + p);
    const double* loop = Find(t, "decode/byte_loop_reference/" + p);
    std::printf("%-12s %9s %9s", p.c_str(), Us(loop).c_str(), Us(simple).c_str());
    for (const std::string& k : keys) std::printf(" %9s", Us(Find(t, "decode/kernels_" + k + "/" + p)).c_str());
    const double* b = Find(t, "decode/kernels_" + best + "/" + p);
    const double* n = Find(t, "decode/kernels_" + narrowest + "/" + p);
    const double* plain = Find(t, "decode/kernels_plain/" + p);
    std::printf(" %9s %9s %9s\n", Ratio(b, floor).c_str(), Ratio(n, b).c_str(), Ratio(simple, n).c_str());
    // The speed-up goals divide the other side's time by the kernel's: a reference at 30 us and a
    // kernel at 20 us give 1.5, above the bound of 1. The goal against the best target is a
    // slowdown instead, narrowest over best, and has an upper limit.
    if (n && simple) narrow_vs_ref.Add(*simple / *n, p);
    if (n && b && !IsMade(p)) narrow_vs_best.Add(*n / *b, p);
    if (plain && simple) plain_vs_ref.Add(*simple / *plain, p);
    if (plain && loop) plain_vs_loop.Add(*loop / *plain, p);
    const double* a3 = Find(t, "decode/kernels_AVX3/" + p);
    const double* a2 = Find(t, "decode/kernels_AVX2/" + p);
    // Needs both targets timed on the same picture in this run, under these exact keys.
    if (a3 && a2 && !IsMade(p)) avx512.Add(*a2 / *a3, p);
    const double* en = Find(t, "encode/kernels_" + narrowest + "/" + p);
    const double* ref = Find(t, "encode/bitmask_reference/" + p);
    if (en && ref) encode_narrow.Add(*ref / *en, p);
  }
  std::printf("\n%-12s", "encode us");
  for (const std::string& k : keys) std::printf(" %9s", k.c_str());
  std::printf(" %9s\n", "bitmask");
  for (const std::string& p : pictures) {
    std::printf("%-12s", p.c_str());
    for (const std::string& k : keys) std::printf(" %9s", Us(Find(t, "encode/kernels_" + k + "/" + p)).c_str());
    std::printf(" %9s\n", Us(Find(t, "encode/bitmask_reference/" + p)).c_str());
  }
  std::printf("\nKernel goals:\n");
  PrintGoal(narrow_vs_ref, "x");
  PrintGoal(narrow_vs_best, "x");
  PrintGoal(plain_vs_ref, "x");
  PrintGoal(plain_vs_loop, "x");
  if (avx512.any)
    PrintGoal(avx512, "x");
  else
    std::printf("  %-62s not measured: this processor has no AVX-512\n", avx512.text);
  PrintGoal(encode_narrow, "x");
}

}  // namespace

// The console output comes from the base class; the rest keeps the figures for PrintReport, which
// must therefore come after the runs.
void KeepingReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    // Leaves out runs ended by SkipWithError, whose result was wrong, the aggregates such as mean
    // and median, which would pass for further repetitions, and runs without iterations, which
    // would divide by zero.
    if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
    std::string name = BaseName(r.benchmark_name());
    // The accumulated time is in seconds over all iterations: 0.5 s over 10000 iterations is 50000
    // ns each.
    double ns = r.real_accumulated_time / double(r.iterations) * 1e9;
    auto it = best_real_ns.find(name);
    // The fastest repetition stands for the benchmark, as other load on the machine can only add
    // time. Wall and CPU time keep their minimum separately, so the two may come from different
    // repetitions.
    if (it == best_real_ns.end() || ns < it->second) best_real_ns[name] = ns;
    double cpu = r.cpu_accumulated_time / double(r.iterations) * 1e9;
    auto c = best_cpu_ns.find(name);
    if (c == best_cpu_ns.end() || cpu < c->second) best_cpu_ns[name] = cpu;
    // Counters are not compared: the last repetition's value stays.
    for (const auto& [key, counter] : r.counters) counters[name][key] = counter.value;
  }
}

void PrintReport(const KeepingReporter& rep, const std::vector<std::string>& skipped) {
  const auto& t = rep.best_real_ns;
  // Null when the floor was filtered out; every ratio to it then prints as a dash and the goals
  // against it count as not measured.
  const double* floor = Find(t, kFloorName);
  std::printf("\n==== Ratios (best wall time per operation over the repetitions) ====\n");
  for (const std::string& s : skipped) std::printf("skipped: %s\n", s.c_str());
  std::printf("processor: %s\n", Processor().c_str());
  std::printf("floor: memcpy of one 640x480 frame = %s us\n\n", Us(floor).c_str());

  Goal sdl("decode >= 10x faster than SDL2_image (every picture)", true, 10);
  Goal magick("decode >= 20x faster than ImageMagick (every picture)", true, 20);
  Goal near_floor("decode <= 10x the memcpy floor (the program's screens)", false, 10);
  Goal encode("encode to memory <= 15x the memcpy floor (every picture)", false, 15);
  Goal encode_file("encode to a file <= 15x the memcpy floor (every picture)", false, 15);
  Goal encode_screens("encode to memory <= 12x the floor (the program's screens)", false, 12);
  Goal reference("encode no slower than the bit-mask reference (every picture)", true, 1);

  std::set<std::string> pictures;
  // The rows of all the picture tables come from the decode/ours/ runs, so a picture without one
  // has no row in the encode and kernel tables either. The 12 is the length of that prefix; its
  // closing slash keeps decode/ours_library/ out.
  for (const auto& [name, ns] : t)
    if (name.rfind("decode/ours/", 0) == 0) pictures.insert(name.substr(12));

  // The seventh column is empty on purpose in both header and rows, so the two format strings have
  // to change together.
  std::printf("%-12s %9s %9s %9s %9s %8s %9s %8s %8s %8s\n", "picture", "ours_us", "lib_us",
              "sdl_us", "magick_us", "sdl/ours", "", "mgk/ours", "ours/flr", "lib/flr");
  for (const std::string& p : pictures) {
    const double* ours = Find(t, "decode/ours/" + p);
    const double* lib = Find(t, "decode/ours_library/" + p);
    const double* s = Find(t, "decode/sdl2_image/" + p);
    const double* m = Find(t, "decode/magick/" + p);
    std::printf("%-12s %9s %9s %9s %9s %8s %9s %8s %8s %8s\n", p.c_str(), Us(ours).c_str(),
                Us(lib).c_str(), Us(s).c_str(), Us(m).c_str(), Ratio(s, ours).c_str(), "",
                Ratio(m, ours).c_str(), Ratio(ours, floor).c_str(), Ratio(lib, floor).c_str());
    if (ours && s) sdl.Add(*s / *ours, p);
    if (ours && m) magick.Add(*m / *ours, p);
    bool made = false;
    for (const BenchPicture& bp : Pictures())
      if (bp.name == p) made = bp.made;
    // The made pictures are in the table but not held to this goal, which speaks of the program's
    // screens.
    if (ours && floor && !made) near_floor.Add(*ours / *floor, p);
  }
  std::printf(
      "(peers against the floor: divide their column by the floor; e.g. sdl/flr = "
      "sdl/ours x ours/flr)\n");

  // direct: the encoder alone on the indices; ref: the bit-mask reference on the same.
  std::printf("\n%-12s %10s %9s %10s %9s %9s %9s %8s\n", "encode", "memory_us", "mem/flr",
              "file_us", "file/flr", "direct_us", "ref_us", "ref/dir");
  for (const std::string& p : pictures) {
    const double* mem = Find(t, "encode/memory/" + p);
    const double* file = Find(t, "encode/file/" + p);
    const double* direct = Find(t, "encode/direct/" + p);
    const double* ref = Find(t, "encode/bitmask_reference/" + p);
    if (!mem && !file && !direct && !ref) continue;
    std::printf("%-12s %10s %9s %10s %9s %9s %9s %8s\n", p.c_str(), Us(mem).c_str(),
                Ratio(mem, floor).c_str(), Us(file).c_str(), Ratio(file, floor).c_str(),
                Us(direct).c_str(), Us(ref).c_str(), Ratio(ref, direct).c_str());
    // One time can count towards two goals: a program's screen at 13 times the floor meets the
    // limit of 15 for every picture and misses the 12 for the screens below.
    if (mem && floor) encode.Add(*mem / *floor, p);
    if (file && floor) encode_file.Add(*file / *floor, p);
    bool made = false;
    for (const BenchPicture& bp : Pictures())
      if (bp.name == p) made = bp.made;
    if (mem && floor && !made) encode_screens.Add(*mem / *floor, p);
    if (direct && ref) reference.Add(*ref / *direct, p);
  }

  // The limit is in microseconds, so 1000 is the 1 ms of the text, and the values added are
  // divided down from nanoseconds to match.
  Goal stack("push+pop, redrawBelow false, without files < 1 ms", false, 1000);
  std::printf("\n%-44s %10s %10s %9s\n", "other", "us", "cpu_us", "x floor");
  for (const auto& [name, ns] : t) {
    if (name.rfind("decode/", 0) == 0 || name.rfind("encode/", 0) == 0 || name == kFloorName)
      continue;  // in the tables above
    std::string extra;
    if (auto c = rep.counters.find(name); c != rep.counters.end())
      for (const auto& [k, v] : c->second) {
        char b[64];
        std::snprintf(b, sizeof b, "  %s=%g", k.c_str(), v);
        extra += b;
      }
    std::printf("%-44s %10s %10s %9s%s\n", name.c_str(), Us(&ns).c_str(),
                Us(Find(rep.best_cpu_ns, name)).c_str(), Ratio(&ns, floor).c_str(), extra.c_str());
    // Only the variant that saves into memory is judged; the one through a file is listed but
    // depends on the file system.
    if (name.find("push_pop/redraw_false/memory") != std::string::npos)
      stack.Add(ns / 1000.0, name);
  }

  PrintTargets(t, pictures, floor);

  // Printed last because the goals are filled while the tables above are being printed. The kernel
  // goals are already out, from PrintTargets.
  std::printf("\nGoals:\n");
  PrintGoal(sdl, "x");
  PrintGoal(magick, "x");
  PrintGoal(near_floor, "x");
  PrintGoal(encode, "x");
  PrintGoal(encode_file, "x");
  PrintGoal(encode_screens, "x");
  PrintGoal(reference, "x");
  PrintGoal(stack, " us");
}

}  // namespace bacsim::bench
