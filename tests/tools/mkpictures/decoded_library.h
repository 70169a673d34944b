// The built image library decoded into colour indices, member by member, for the tests
// that look at the pictures themselves.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "imaging/kit.h"
#include "imaging/library.h"
#include "imaging/pcx.h"

namespace bacsim::pictures {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::array<uint8_t, 48> palette{};
  int At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  void Set(int x, int y, int colour) { pixels[size_t(y) * width + x] = uint8_t(colour); }
  // Copies p in with its top-left corner at (x, y), as the program places a picture.
  void Place(const Image& p, int x, int y) {
    for (int j = 0; j < p.height && y + j < height; ++j) {
      for (int i = 0; i < p.width && x + i < width; ++i) Set(x + i, y + j, p.At(i, j));
    }
  }
};

// The 46 members the program asks for.
inline const std::vector<std::string>& MemberNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"Speli.pcx",   "Lopetus.pcx", "pms.pcx",    "ohjes.pcx",
                                  "abouts.pcx",  "Sim11s.pcx",  "Sim21s.pcx", "Teksti1.pcx",
                                  "Teksti2.pcx", "Sim31s.pcx",  "Sim32s.pcx", "Kallo.pcx",
                                  "aik12.pcx",   "aik13.pcx",   "sim12.pcx",  "sim13.pcx",
                                  "aik11s.pcx",  "aik21s.pcx",  "aik31s.pcx"};
    for (int k = 1; k <= 4; ++k) n.push_back("JUOMA" + std::to_string(k) + ".PCX");
    for (int k = 1; k <= 15; ++k)
      n.push_back((k < 10 ? "ANN0" : "ANN") + std::to_string(k) + ".PCX");
    for (int level = 1; level <= 4; ++level) {
      for (int day = 0; day <= 1; ++day) {
        n.push_back("RISKI" + std::to_string(level) + std::to_string(day) + ".PCX");
      }
    }
    return n;
  }();
  return names;
}

// Every member of MemberNames that the library at path holds and that decodes; an empty
// map when the library does not open.
inline std::map<std::string, Image> DecodeLibrary(const char* path) {
  std::map<std::string, Image> images;
  kit::ImageLibrary library;
  if (kit::OpenLibrary(kit::kLibraryFileMode, path, &library, nullptr, 0) != 0) return images;
  for (const std::string& name : MemberNames()) {
    std::vector<uint8_t> data;
    if (kit::ReadMember(&library, name, &data) != 0) continue;
    Image image;
    pcx::Header header;
    if (!pcx::ParseHeader(data.data(), data.size(), &header)) continue;
    image.palette = header.palette;
    if (pcx::Decode(data.data(), data.size(), &image.pixels, &image.width, &image.height) !=
        pcx::DecodeStatus::kOk) {
      continue;
    }
    images[name] = std::move(image);
  }
  kit::CloseLibrary(&library);
  return images;
}

}  // namespace bacsim::pictures
