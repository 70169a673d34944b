// bacsim-mkpictures: draws every picture of the image library and packs them into
// S0001.LIB; on request also writes each picture as PNG for review, all of them on one
// labelled contact sheet, and the icon.
//
//   bacsim-mkpictures [--catalogue LANG.mo] [--lib FILE] [--texts FILE] [--png DIR]
//                     [--sheet FILE.png] [--icon FILE.png SIZE]
//
// --catalogue draws the pictures in that catalogue's language (Finnish without one);
// --texts writes every text each member shows, with its room and its pixels, one a line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue.h"
#include "contact_sheet.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "pictures.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: bacsim-mkpictures [--catalogue LANG.mo] [--lib FILE] [--texts FILE]\n"
               "                         [--png DIR] [--sheet FILE.png] [--icon FILE.png SIZE]\n");
  return 2;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Tabs, line breaks and backslashes escaped, so that a text stays in its field.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\\') {
      out += "\\\\";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\t') {
      out += "\\t";
    } else {
      out += ch;
    }
  }
  return out;
}

// member, size, design size, colour, room x y w h, ink x y w h, text: tab-separated, a line per
// text.
void WriteTexts(const std::string& path, const std::vector<bacsim::pictures::Picture>& all) {
  std::string out;
  for (const bacsim::pictures::Picture& p : all) {
    for (const bacsim::pictures::DrawnText& t : p.texts) {
      out += p.name;
      for (int v : {t.px, t.design_px, int(t.colour), t.room.x, t.room.y, t.room.w, t.room.h,
                    t.ink.x, t.ink.y, t.ink.w, t.ink.h}) {
        out += '\t' + std::to_string(v);
      }
      out += '\t' + Escaped(t.text) + '\n';
    }
  }
  WriteFile(path, std::vector<uint8_t>(out.begin(), out.end()));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bacsim;
  std::string catalogue, lib, texts, png_dir, sheet, icon;
  int icon_size = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--catalogue" && i + 1 < argc) {
      catalogue = argv[++i];
    } else if (a == "--lib" && i + 1 < argc) {
      lib = argv[++i];
    } else if (a == "--texts" && i + 1 < argc) {
      texts = argv[++i];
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
  if (lib.empty() && texts.empty() && png_dir.empty() && sheet.empty() && icon.empty()) {
    return Usage();
  }
  try {
    if (!catalogue.empty()) pictures::UseCatalogue(pictures::Catalogue::Read(catalogue));
    if (!icon.empty()) pictures::WritePng(pictures::MakeIcon(icon_size), icon);
    if (lib.empty() && texts.empty() && png_dir.empty() && sheet.empty()) return 0;
    std::vector<pictures::Picture> all = pictures::MakePictures();
    // An untranslated text is drawn in Finnish; the build goes on, and the language tests
    // name what is missing.
    for (const std::string& m : pictures::MissingMessages()) {
      std::fprintf(stderr, "bacsim-mkpictures: %s: no translation of \"%s\"\n", catalogue.c_str(),
                   m.c_str());
    }
    if (!texts.empty()) WriteTexts(texts, all);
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
