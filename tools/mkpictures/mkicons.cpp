// bacsim-mkicons: writes the desktop icon into a hicolor icon theme tree, at every size a
// desktop asks for and as a scalable SVG.
//
//   bacsim-mkicons DIR NAME   ->  DIR/hicolor/{16x16,...,256x256}/apps/NAME.png
//                                 DIR/hicolor/scalable/apps/NAME.svg
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "icons.h"

int main(int argc, char** argv) {
  if (argc != 3 || argv[2][0] == '\0') {
    std::fprintf(stderr, "usage: bacsim-mkicons DIR NAME\n");
    return 2;
  }
  const std::filesystem::path theme = std::filesystem::path(argv[1]) / "hicolor";
  const std::string name = argv[2];
  try {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      std::filesystem::create_directories(theme / folder / "apps");
      bacsim::pictures::WriteAppIconPng((theme / folder / "apps" / (name + ".png")).string(), size);
    }
    std::filesystem::create_directories(theme / "scalable" / "apps");
    bacsim::pictures::WriteAppIconSvg((theme / "scalable" / "apps" / (name + ".svg")).string());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bacsim-mkicons: %s\n", e.what());
    return 1;
  }
  return 0;
}
