// Builds a placeholder picture library: every member the program asks for, as a simple
// generated picture of the right size, so the program runs before the designed
// pictures exist.
//   bacsim-placeholder OUT.LIB
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "imaging/library.h"
#include "imaging/pcx.h"

namespace {

struct Picture {
  std::string name;
  int width, height;
};

std::vector<Picture> Pictures() {
  std::vector<Picture> p;
  auto screen = [&](const char* n) { p.push_back({n, 640, 480}); };
  for (const char* n :
       {"Speli.pcx", "Lopetus.pcx", "pms.pcx", "ohjes.pcx", "abouts.pcx", "Sim11s.pcx",
        "Sim21s.pcx", "Sim31s.pcx", "Sim32s.pcx", "aik12.pcx", "aik13.pcx", "sim12.pcx",
        "sim13.pcx", "aik11s.pcx", "aik21s.pcx", "aik31s.pcx"})
    screen(n);
  for (int i = 1; i <= 4; ++i) p.push_back({"JUOMA" + std::to_string(i) + ".PCX", 88, 48});
  p.push_back({"Teksti1.pcx", 88, 16});
  p.push_back({"Teksti2.pcx", 88, 16});
  p.push_back({"Kallo.pcx", 64, 64});
  for (int i = 1; i <= 15; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "ANN%02d.PCX", i);
    p.push_back({n, 49, 49});
  }
  for (int r : {10, 11, 20, 21, 30, 31, 40, 41})
    p.push_back({"RISKI" + std::to_string(r) + ".PCX", 320, 190});
  return p;
}

// The standard 16-colour VGA palette in 6-bit DAC values.
constexpr uint8_t kVga6[48] = {0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42,
                               0,  42, 42, 21, 0,  42, 42, 42, 21, 21, 21, 21, 21, 63, 21, 63,
                               21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};

// A background of its own colour for each picture, a white frame, a band of all 16
// colours and a checker block whose place tells the pictures apart.
std::vector<uint8_t> Draw(const Picture& pic, int index) {
  std::vector<uint8_t> px(size_t(pic.width) * size_t(pic.height));
  uint8_t bg = uint8_t(1 + index % 14);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      uint8_t c = bg;
      if (x == 0 || y == 0 || x == pic.width - 1 || y == pic.height - 1)
        c = 15;
      else if (y >= pic.height - 1 - pic.height / 8)
        c = uint8_t(x * 16 / pic.width);
      int bx = (index * 37) % std::max(1, pic.width - pic.width / 4);
      if (x >= bx && x < bx + pic.width / 4 && y > pic.height / 4 && y < pic.height / 2)
        c = ((x / 8 + y / 8) & 1) ? 0 : 15;
      px[size_t(y) * size_t(pic.width) + size_t(x)] = c;
    }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bacsim-placeholder OUT.LIB\n";
    return 2;
  }
  std::array<uint8_t, 48> palette{};
  for (size_t i = 0; i < 48; ++i) palette[i] = uint8_t(kVga6[i] * 4);
  std::vector<bacsim::kit::LibraryMember> members;
  int index = 0;
  for (const Picture& pic : Pictures()) {
    std::vector<uint8_t> px = Draw(pic, index++);
    members.push_back({pic.name, bacsim::pcx::Encode(px.data(), pic.width, pic.height,
                                                     size_t(pic.width), palette)});
  }
  std::vector<uint8_t> lib = bacsim::kit::BuildLibrary(members);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out.write(reinterpret_cast<const char*>(lib.data()), std::streamsize(lib.size()))) {
    std::cerr << argv[1] << ": cannot write\n";
    return 1;
  }
  return 0;
}
