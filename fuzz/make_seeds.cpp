// Writes the seed corpus of one fuzz target into a directory:
//   bacsim-fuzz-seeds TARGET S0001.LIB DIR
#include <cstdio>
#include <fstream>
#include <iterator>

#include "support.h"
#include "targets.h"

// Reads the whole library into memory, has MakeSeeds cut it into seeds and writes each to DIR as
// seed-NAME. DIR must already exist, since WriteBytes creates no folders and aborts when a file
// cannot be opened.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s library|pcx|kit S0001.LIB DIR\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  const std::vector<uint8_t> lib{std::istreambuf_iterator<char>(in), {}};
  const auto seeds = bacsim::fuzz::MakeSeeds(argv[1], lib);
  for (const auto& s : seeds)
    bacsim::fuzz::WriteBytes(std::string(argv[3]) + "/seed-" + s.name, s.data.data(),
                             s.data.size());
  std::printf("%zu seeds for %s\n", seeds.size(), argv[1]);
  // A library without one decodable picture yields no picture seeds.
  return seeds.empty() ? 1 : 0;
}
