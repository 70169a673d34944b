// The browser tests' reference: runs a walk script through the whole program headless,
// as the desktop program would see the same input, and writes what the browser must
// show. Button references of the script become the centres of the program's own
// rectangles, so both sides click the same pixels.
//
//   bacsim-web-replay LIBRARY SCRIPT OUT_DIR
//
// Script lines (# starts a comment):
//   click PICTURE N | click X Y      left click on button N of the table over PICTURE
//   rclick PICTURE N | rclick X Y    the same with the right button
//   move X Y
//   key NAME                         Enter, Escape, ArrowUp/Down/Left/Right, or a character
//   shot NAME                        the frame as the user sees it now
// Writes OUT_DIR/steps.json (the resolved script), OUT_DIR/NAME.rgba (640 × 480 RGBA per
// shot), OUT_DIR/NAME.files (the files in the current directory then) and OUT_DIR/end.json (exit
// code, temporary files left behind).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "screens/layouts.h"

namespace fs = std::filesystem;
using namespace bacsim;

namespace {

// The PC's codes for the key names the script (and the browser) use.
bool KeyCodeFor(const std::string& name, uint8_t* ch, uint8_t* scan) {
  static const std::map<std::string, std::pair<uint8_t, uint8_t>> kKeys = {
      {"Enter", {13, 0}},
      {"Escape", {27, 0}},
      {"Backspace", {8, 0}},
      {"ArrowUp", {0, platform::kScanUp}},
      {"ArrowDown", {0, platform::kScanDown}},
      {"ArrowLeft", {0, platform::kScanLeft}},
      {"ArrowRight", {0, platform::kScanRight}},
      {"Home", {0, platform::kScanHome}},
      {"End", {0, platform::kScanEnd}},
  };
  if (auto it = kKeys.find(name); it != kKeys.end()) {
    *ch = it->second.first;
    *scan = it->second.second;
    return true;
  }
  if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
    *ch = uint8_t(name[0]);
    *scan = 0;
    return true;
  }
  return false;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct Failure {
  std::string what;
};

// X Y, or a picture's table and a button number: the button's centre.
void Point(std::istringstream& in, int line, int* x, int* y) {
  std::string first;
  in >> first;
  if (!first.empty() && std::isdigit(static_cast<unsigned char>(first[0]))) {
    *x = std::stoi(first);
    if (!(in >> *y)) throw Failure{"line " + std::to_string(line) + ": X Y expected"};
    return;
  }
  int n = 0;
  if (!(in >> n)) throw Failure{"line " + std::to_string(line) + ": button number expected"};
  for (const LayoutInfo& l : AllLayouts()) {
    if (l.picture != first) continue;
    if (n < 1 || n > l.table->Count())
      throw Failure{"line " + std::to_string(line) + ": no button " + std::to_string(n)};
    const ButtonEntry& e = (*l.table)[n];
    *x = e.x + e.cx / 2;
    *y = e.y + e.cy / 2;
    return;
  }
  throw Failure{"line " + std::to_string(line) + ": no table over " + first};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: bacsim-web-replay LIBRARY SCRIPT OUT_DIR\n";
    return 2;
  }
  fs::path library = fs::absolute(argv[1]), script = fs::absolute(argv[2]),
           out = fs::absolute(argv[3]);
  fs::create_directories(out);
  // The program runs beside a copy of its library, in a directory of its own, so the
  // temporary screens it leaves (or not) are its alone.
  fs::path work = out / "run";
  fs::remove_all(work);
  fs::create_directories(work / "cwd");
  fs::copy_file(library, work / "S0001.LIB");

  platform::HeadlessBackend user;
  platform::Attach(&user);
  platform::OverrideProgramFilePath((work / "bacsim").string());
  RunState tables;
  RunBinding bound(tables);
  FillButtonTables();

  std::ifstream in(script);
  if (!in) {
    std::cerr << "replay: cannot read " << script << "\n";
    return 2;
  }
  std::ostringstream steps;
  steps << "[\n";
  bool first_step = true;
  auto step = [&](const std::string& json) {
    steps << (first_step ? "  " : ",\n  ") << json;
    first_step = false;
  };
  int shots = 0;
  try {
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
      std::istringstream words(text);
      std::string op;
      if (!(words >> op)) continue;
      if (op == "click" || op == "rclick" || op == "move") {
        int x = 0, y = 0;
        if (op == "move") {
          if (!(words >> x >> y)) throw Failure{"line " + std::to_string(line) + ": X Y expected"};
        } else {
          Point(words, line, &x, &y);
        }
        if (op == "move")
          user.MoveTo(x, y);
        else if (op == "click")
          user.Click(x, y);
        else
          user.RightClick(x, y);
        step("{\"op\": \"" + op + "\", \"x\": " + std::to_string(x) +
             ", \"y\": " + std::to_string(y) + "}");
      } else if (op == "key") {
        std::string name;
        uint8_t ch = 0, scan = 0;
        if (!(words >> name) || !KeyCodeFor(name, &ch, &scan))
          throw Failure{"line " + std::to_string(line) + ": unknown key"};
        if (ch)
          user.Key(ch);
        else
          user.ExtendedKey(scan);
        step("{\"op\": \"key\", \"key\": " + Quoted(name) + "}");
      } else if (op == "shot") {
        std::string name;
        if (!(words >> name)) throw Failure{"line " + std::to_string(line) + ": name expected"};
        fs::path file = out / (name + ".rgba");
        fs::path listing = out / (name + ".files");
        fs::path cwd = work / "cwd";
        user.Then([&user, file, listing, cwd] {
          // The temporary screens on disk at this moment, which the browser's in-memory
          // file system must match.
          std::vector<std::string> names;
          for (const auto& entry : fs::directory_iterator(cwd))
            names.push_back(entry.path().filename().string());
          std::sort(names.begin(), names.end());
          std::ofstream files(listing);
          for (const std::string& n : names) files << n << "\n";
          const std::vector<uint8_t>& frame = user.PresentedFrame();
          const platform::Palette& palette = user.PresentedPalette();
          std::vector<uint8_t> rgba;
          rgba.reserve(frame.size() * 4);
          for (uint8_t index : frame) {
            const platform::Rgb6& c = palette[index & 15];
            rgba.insert(rgba.end(), {platform::WidenDac(c.r), platform::WidenDac(c.g),
                                     platform::WidenDac(c.b), 255});
          }
          std::ofstream(file, std::ios::binary)
              .write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
        });
        step("{\"op\": \"shot\", \"name\": " + Quoted(name) + "}");
        ++shots;
      } else {
        throw Failure{"line " + std::to_string(line) + ": unknown step " + op};
      }
    }
  } catch (const Failure& f) {
    std::cerr << "replay: " << script.filename().string() << " " << f.what << "\n";
    return 2;
  }
  steps << "\n]\n";
  std::ofstream(out / "steps.json") << steps.str();

  fs::path previous = fs::current_path();
  fs::current_path(work / "cwd");
  int code = StartUp((work / "bacsim").string().c_str());
  platform::RemoveTemporaryFiles();
  fs::current_path(previous);

  std::ostringstream end;
  end << "{\"exitCode\": " << code << ", \"scriptDone\": " << (user.ScriptDone() ? "true" : "false")
      << ", \"temporaryFiles\": [";
  bool first_file = true;
  for (const auto& entry : fs::directory_iterator(work / "cwd")) {
    end << (first_file ? "" : ", ") << Quoted(entry.path().filename().string());
    first_file = false;
  }
  end << "]}\n";
  std::ofstream(out / "end.json") << end.str();
  std::cout << "replay: " << shots << " shots, exit code " << code << "\n";
  return 0;
}
