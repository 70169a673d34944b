// bacsim-mkpictures: draws every picture of the image library and packs them into
// S0001.LIB; on request also writes each picture as PNG for review, all of them on one
// labelled contact sheet, and the icon.
//
//   bacsim-mkpictures [--catalogue LANG.mo] [--messages PROGRAM.mo] [--lib FILE]
//                     [--texts FILE] [--png DIR] [--sheet FILE.png] [--icon FILE.png SIZE]
//                     [--translate-js IN OUT] [--layer FILE.js] [--maskable-icon FILE.png SIZE]
//
// --catalogue draws the pictures in that catalogue's language (Finnish without one);
// --messages puts the words the program writes itself into the library, as the compiled
// catalogue it is (the member VIESTIT.MO), which tells the program its edition;
// --texts writes every text each member shows, with its room and its pixels, one a line;
// --translate-js copies a script of the web page with each _("Finnish") replaced by the
// catalogue's translation as a plain string; --layer writes the browser page's words for
// each screen's buttons (their labels by number, the pictures' titles) as a script.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "catalogue.h"
#include "contact_sheet.h"
#include "imaging/edition.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "pictures.h"
#include "tables.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: bacsim-mkpictures [--catalogue LANG.mo] [--messages PROGRAM.mo] [--lib FILE]\n"
               "                         [--texts FILE] [--png DIR] [--sheet FILE.png]\n"
               "                         [--icon FILE.png SIZE] [--translate-js IN.js OUT.js]\n"
               "                         [--layer FILE.js] [--maskable-icon FILE.png SIZE]\n");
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

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A JavaScript string literal's text: the page's sources use only these escapes.
std::string JsUnescaped(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    char n = body[++i];
    if (n == 'n') {
      out += '\n';
    } else if (n == '"' || n == '\\' || n == '\'') {
      out += n;
    } else {
      throw std::runtime_error(std::string("unsupported escape \\") + n + " in a page text");
    }
  }
  return out;
}

// The same text as a JSON string, which JavaScript reads as it stands.
std::string JsQuoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += char(ch);
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", ch);
      out += code;
    } else {
      out += char(ch);
    }
  }
  return out + "\"";
}

// Every _("…") of a page script, translated. A call whose argument is not one plain
// string literal is left as it is, and then fails in the browser, where _ is undefined.
std::string TranslateScript(const std::string& script) {
  std::string out;
  size_t at = 0;
  while (true) {
    size_t call = script.find("_(\"", at);
    if (call == std::string::npos) break;
    size_t end = call + 3;
    while (end < script.size() && script[end] != '"') end += script[end] == '\\' ? 2 : 1;
    if (end + 1 >= script.size() || script[end + 1] != ')') {
      out.append(script, at, end - at);
      at = end;
      continue;
    }
    const std::string finnish = JsUnescaped(script.substr(call + 3, end - call - 3));
    out.append(script, at, call - at);
    out += JsQuoted(bacsim::pictures::Tr(finnish.c_str()));
    at = end + 2;
  }
  return out + script.substr(at);
}

// What a picture is called: its given title, else its largest words.
std::string TitleOf(const bacsim::pictures::Picture& p) {
  if (!p.title.empty()) return p.title;
  int largest = 0;
  for (const auto& t : p.texts) largest = std::max(largest, t.design_px);
  std::string title;
  for (const auto& t : p.texts) {
    if (t.design_px != largest) continue;
    if (!title.empty()) title += ' ';
    title += t.text;
  }
  // A word broken over two lines ("HENGEN-" "VAARA!") is one word again.
  for (size_t at; (at = title.find("- ")) != std::string::npos;) title.erase(at + 1, 1);
  return title;
}

// A button's or field's words: the name given to its rectangle, else the texts drawn
// inside it, in drawing order; and the unit of a value in it.
std::pair<std::string, std::string> LabelOf(const bacsim::pictures::Picture& p,
                                            const bacsim::ButtonEntry& e) {
  for (auto n = p.names.rbegin(); n != p.names.rend(); ++n) {
    if (n->box.x == e.x && n->box.y == e.y && n->box.w == e.cx + 1 && n->box.h == e.cy + 1)
      return {n->name, n->unit};
  }
  std::string label;
  for (const auto& t : p.texts) {
    int cx = t.room.x + t.room.w / 2, cy = t.room.y + t.room.h / 2;
    if (cx < e.x || cx > e.x + e.cx || cy < e.y || cy > e.y + e.cy) continue;
    if (!label.empty()) label += ' ';
    label += t.text;
  }
  for (char& ch : label)
    if (ch == '\n') ch = ' ';
  return {label, {}};
}

// The browser page's layer words, as a script: every picture's title, and for each
// screen picture its table's button labels by number (element 0 is the title) and the
// units of the values written into them.
//   var BACSIM_LAYER = {"Sim11s.pcx": [["Illan promillet", "Ohje", ...], {"8": "cm"}], ...}
std::string LayerScript(const std::vector<bacsim::pictures::Picture>& all) {
  std::string out = "var BACSIM_LAYER = {";
  bool first = true;
  for (const bacsim::pictures::Picture& p : all) {
    out += first ? "\n" : ",\n";
    first = false;
    out += JsQuoted(p.name) + ": [[" + JsQuoted(TitleOf(p));
    std::string units;
    for (const auto& table : bacsim::pictures::ScreenTables()) {
      if (table.picture != p.name) continue;
      const bacsim::ButtonTable& t = *table.buttons;
      for (int n = 1; n <= t.Count(); ++n) {
        auto [label, unit] = LabelOf(p, t[n]);
        out += "," + JsQuoted(label);
        if (!unit.empty())
          units += (units.empty() ? "" : ",") + JsQuoted(std::to_string(n)) + ":" + JsQuoted(unit);
      }
      break;
    }
    out += "], {" + units + "}]";
  }
  return out + "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bacsim;
  std::string catalogue, messages, lib, texts, png_dir, sheet, icon, script_in, script_out, layer;
  int icon_size = 0;
  bool maskable = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--catalogue" && i + 1 < argc) {
      catalogue = argv[++i];
    } else if (a == "--lib" && i + 1 < argc) {
      lib = argv[++i];
    } else if (a == "--messages" && i + 1 < argc) {
      messages = argv[++i];
    } else if (a == "--translate-js" && i + 2 < argc) {
      script_in = argv[++i];
      script_out = argv[++i];
    } else if (a == "--layer" && i + 1 < argc) {
      layer = argv[++i];
    } else if (a == "--texts" && i + 1 < argc) {
      texts = argv[++i];
    } else if (a == "--png" && i + 1 < argc) {
      png_dir = argv[++i];
    } else if (a == "--sheet" && i + 1 < argc) {
      sheet = argv[++i];
    } else if ((a == "--icon" || a == "--maskable-icon") && i + 2 < argc) {
      maskable = a == "--maskable-icon";
      icon = argv[++i];
      icon_size = std::atoi(argv[++i]);
      if (icon_size < 16 || icon_size > 512) return Usage();
    } else {
      return Usage();
    }
  }
  if (lib.empty() && texts.empty() && png_dir.empty() && sheet.empty() && icon.empty() &&
      script_in.empty() && layer.empty()) {
    return Usage();
  }
  // An untranslated text is drawn in Finnish; the build goes on, and the language tests
  // name what is missing.
  auto report_missing = [&] {
    for (const std::string& m : pictures::MissingMessages()) {
      std::fprintf(stderr, "bacsim-mkpictures: %s: no translation of \"%s\"\n", catalogue.c_str(),
                   m.c_str());
    }
  };
  try {
    if (!catalogue.empty()) pictures::UseCatalogue(pictures::Catalogue::Read(catalogue));
    if (!icon.empty())
      pictures::WritePng(maskable ? pictures::MakeMaskableIcon(icon_size)
                                  : pictures::MakeIcon(icon_size), icon);
    if (!script_in.empty()) {
      const std::string script = TranslateScript(ReadText(script_in));
      WriteFile(script_out, std::vector<uint8_t>(script.begin(), script.end()));
    }
    if (lib.empty() && texts.empty() && png_dir.empty() && sheet.empty() && layer.empty()) {
      report_missing();
      return 0;
    }
    std::vector<pictures::Picture> all = pictures::MakePictures();
    report_missing();
    if (!texts.empty()) WriteTexts(texts, all);
    if (!layer.empty()) {
      const std::string script = LayerScript(all);
      WriteFile(layer, std::vector<uint8_t>(script.begin(), script.end()));
    }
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
      // The program's own words go last, after every picture: a picture's lookup never
      // walks past them.
      if (!messages.empty()) {
        const std::string bytes = ReadText(messages);
        std::string error;
        if (!edition::CheckSearchable({bytes.begin(), bytes.end()}, &error))
          throw std::runtime_error(messages + ": " + error);
        members.push_back({edition::kMessagesMember, {bytes.begin(), bytes.end()}});
      }
      WriteFile(lib, kit::BuildLibrary(members));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bacsim-mkpictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
