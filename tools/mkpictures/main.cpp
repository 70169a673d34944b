// bacsim-mkpictures: draws every picture of the image library and packs them into
// S0001.LIB; on request also writes each picture as PNG for review, all of them on one
// labelled contact sheet, and the icon.
//
//   bacsim-mkpictures [--lib FILE] [--png DIR] [--sheet FILE.png] [--icon FILE.png SIZE]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/library.h"
#include "contact_sheet.h"
#include "imaging/pcx.h"
#include "pictures.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: bacsim-mkpictures [--lib FILE] [--png DIR] [--sheet FILE.png] "
               "[--icon FILE.png SIZE]\n");
  return 2;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bacsim;
  std::string lib, png_dir, sheet, icon;
  int icon_size = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--lib" && i + 1 < argc) {
      lib = argv[++i];
    } else if (a == "--png" && i + 1 < argc) {
      png_dir = argv[++i];
    } else if (a == "--sheet" && i + 1 < argc) {
      sheet = argv[++i];
    } else if (a == "--icon" && i + 2 < argc) {
      icon = argv[++i];
      icon_size = std::atoi(argv[++i]);
      if (icon_size < 16 || icon_size > 512) return Usage();
    } else {
      return Usage();
    }
  }
  if (lib.empty() && png_dir.empty() && sheet.empty() && icon.empty()) return Usage();
  try {
    if (!icon.empty()) pictures::WritePng(pictures::MakeIcon(icon_size), icon);
    if (lib.empty() && png_dir.empty() && sheet.empty()) return 0;
    std::vector<pictures::Picture> all = pictures::MakePictures();
    if (!png_dir.empty()) {
      std::filesystem::create_directories(png_dir);
      for (const pictures::Picture& p : all) {
        pictures::WritePng(p, (std::filesystem::path(png_dir) / (p.name + ".png")).string());
      }
    }
    if (!sheet.empty()) pictures::WriteContactSheet(all, sheet);
    if (!lib.empty()) {
      std::vector<kit::LibraryMember> members;
      const auto palette = pictures::PcxPalette();
      for (const pictures::Picture& p : all) {
        members.push_back(
            {p.name, pcx::Encode(p.pixels.data(), p.width, p.height, p.width, palette)});
      }
      WriteFile(lib, kit::BuildLibrary(members));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bacsim-mkpictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
