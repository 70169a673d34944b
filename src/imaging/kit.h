// The imaging kit: the image library, the off-screen picture buffer, PCX pictures
// shown, buffered and saved, and palettes. Every operation returns a status: 0 for
// success, a negative code for an error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/library.h"

namespace bacsim::kit {

inline constexpr int kVga640x480x16 = 7;  // the one display type the program uses
inline constexpr int kConventionalMemory = 0;

// An off-screen picture: width × height colour indices, row major.
struct VirtualBuffer {
  bool valid = false;
  int display_type = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// 16 × red, green, blue, each 0..63.
struct KitPalette {
  std::array<uint8_t, 48> rgb{};
};

int16_t InitImagingKit();
int16_t SetWorkBuffer(uint8_t* buffer, size_t size);
// OpenLibrary and CloseLibrary: library.h.
int16_t SetDisplayType(int display_type);
// 1: graphics (video mode 12h) unless already set; 0: text mode 3. A mode the platform
// cannot set (no window) gives kBadMode, with the platform's reason in LastPlatformError.
int16_t SetGraphicsMode(int mode);
const std::string& LastPlatformError();
int16_t CreateVirtualBuffer(int memory_kind, VirtualBuffer* buffer, int display_type, int width,
                            int height);
int16_t FreeVirtualBuffer(VirtualBuffer* buffer);
int16_t LoadPictureToBuffer(ImageLibrary* library, const std::string& name, VirtualBuffer* buffer,
                            int x, int y);
int16_t CopyBufferToScreen(const VirtualBuffer* buffer, int source_x, int source_y, int left,
                           int top, int right, int bottom, int page);
int16_t ShowPicture(ImageLibrary* library, const std::string& name, int x, int y, int page);
int16_t ShowPictureFile(const std::string& path, int x, int y, int page);
int16_t SavePictureFile(const std::string& path, int left, int top, int right, int bottom,
                        int page);
int16_t ReadPictureHeader(ImageLibrary* library, const std::string& name, uint8_t header[128]);
int16_t ReadPicturePalette(int display_type, ImageLibrary* library, const std::string& name,
                           KitPalette* palette);
int16_t ApplyPalette(const KitPalette& palette);

// The same pictures in memory, for a screen saved where no file can be written.
int16_t SavePictureToMemory(std::vector<uint8_t>* out, int left, int top, int right, int bottom);
int16_t ShowPictureData(const std::vector<uint8_t>& data, int x, int y);

}  // namespace bacsim::kit
