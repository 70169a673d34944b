// The saved-file notice in the window itself, for a full screen that shows no title: in
// the bar below the picture when there is one, else over the picture's bottom lines, and
// the window exactly as before once it goes. Read back from the window's own pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/input_map.h"
#include "platform/sdl/sdl_backend.h"

namespace bacsim::platform {
namespace {

constexpr uint8_t kPictureColour = 1;

// The window's pixels, one 32-bit word each, in the surface's own format.
std::vector<uint32_t> WindowPixels(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  std::vector<uint32_t> out;
  if (!s) return out;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return out;
  out.resize(size_t(argb->w) * size_t(argb->h));
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      out[size_t(y) * size_t(argb->w) + size_t(x)] =
          static_cast<const uint32_t*>(
              static_cast<const void*>(static_cast<const uint8_t*>(argb->pixels) +
                                       size_t(y) * size_t(argb->pitch)))[x] &
          0xFFFFFF;
  SDL_FreeSurface(argb);
  return out;
}

TEST(SdlNotice, ShownOutsideThePictureWhereThereIsRoomElseOverItsBottomAndThenGone) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = std::make_unique<SdlBackend>(/*hidden_ok=*/true);
  std::string error;
  ASSERT_TRUE(backend->StartVideo(&error)) << error;
  ASSERT_TRUE(backend->OpenWindow(&error)) << error;
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr) << SDL_GetError();

  // A picture of one colour, with a stripe of another along its bottom line, so that a
  // notice that does not give the picture back shows.
  std::vector<uint8_t> frame(size_t(kScreenWidth) * kScreenHeight, kPictureColour);
  for (int x = 0; x < kScreenWidth; x += 2) frame[size_t(kScreenHeight - 1) * kScreenWidth + x] = 2;
  Palette palette{};
  palette[kPictureColour] = {0, 0, 42};
  palette[2] = {42, 42, 0};

  struct Case {
    const char* name;
    int w, h;
    bool over_picture;
  } cases[] = {
      {"a window of the picture's size: no bars", kScreenWidth, kScreenHeight, true},
      {"bars above and below", kScreenWidth, kScreenHeight + 60, false},
      {"twice the picture, bars below too", 2 * kScreenWidth, 2 * kScreenHeight + 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetWindowSize(window, c.w, c.h);
    backend->Present(frame.data(), palette);
    const std::vector<uint32_t> before = WindowPixels(window);
    ASSERT_EQ(before.size(), size_t(c.w) * size_t(c.h));
    const sdl::View v = sdl::FitPicture(c.w, c.h);

    backend->ShowStatus("kuva tallennettu: ~/Kuvat/bacsim-2027-01-04-181500.png");
    const std::vector<uint32_t> shown = WindowPixels(window);
    ASSERT_EQ(shown.size(), before.size());
    size_t inside_changed = 0, outside_changed = 0, lit = 0;
    int lowest_changed_row = c.h, highest_changed_row = -1;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const size_t i = size_t(y) * size_t(c.w) + size_t(x);
        if (shown[i] == before[i]) continue;
        const bool inside = x >= v.x && x < v.x + v.w && y >= v.y && y < v.y + v.h;
        (inside ? inside_changed : outside_changed) += 1;
        lit += shown[i] == 0xFFFFFF;
        lowest_changed_row = std::min(lowest_changed_row, y);
        highest_changed_row = std::max(highest_changed_row, y);
      }
    EXPECT_GT(lit, 200u) << "no legible text";
    if (c.over_picture) {
      EXPECT_EQ(outside_changed, 0u);
      EXPECT_GT(inside_changed, 0u);
      // Only the bottom lines: the rest of the screen stays readable.
      EXPECT_GE(lowest_changed_row, v.y + v.h - 10 * std::max(1, v.w / kScreenWidth));
    } else {
      EXPECT_EQ(inside_changed, 0u) << "the picture was drawn on";
      EXPECT_GT(outside_changed, 0u);
      EXPECT_GE(lowest_changed_row, v.y + v.h);
    }
    EXPECT_LE(highest_changed_row, c.h - 1);

    // A frame that changes under the notice meanwhile leaves the notice whole.
    std::vector<uint8_t> changed = frame;
    for (int x = 0; x < kScreenWidth; ++x) changed[size_t(kScreenHeight - 1) * kScreenWidth + x] = 2;
    backend->Present(changed.data(), palette);
    const std::vector<uint32_t> after_frame = WindowPixels(window);
    ASSERT_EQ(after_frame.size(), shown.size());
    size_t notice_damaged = 0;
    for (int y = lowest_changed_row; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const size_t i = size_t(y) * size_t(c.w) + size_t(x);
        notice_damaged += after_frame[i] != shown[i];
      }
    EXPECT_EQ(notice_damaged, 0u);
    backend->Present(frame.data(), palette);

    backend->ShowStatus("");
    EXPECT_EQ(WindowPixels(window), before) << "the window did not come back as it was";
  }
  backend->CloseWindow();
}

}  // namespace
}  // namespace bacsim::platform
