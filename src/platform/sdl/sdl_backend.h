// The program's window, input, clock and tone through SDL2. Only this folder sees SDL;
// the SDL types are merely named here so that the program's main needs no SDL headers.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/frame_convert.h"
#include "platform/sdl/input_map.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace bacsim::platform {

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  // hidden_ok: a video driver that shows no window is taken too. Only for tests that
  // drive the backend in their own process; the program refuses such a driver.
  explicit SdlBackend(bool hidden_ok);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  bool StartVideo(std::string* error) override;
  bool OpenWindow(std::string* error) override;
  void CloseWindow() override;
  void Present(const uint8_t* indices, const Palette& palette) override;
  void PresentPart(const uint8_t* indices, const Palette& palette, int x, int y, int w,
                   int h) override;
  void WaitEvents(uint64_t deadline_ms, std::vector<InputEvent>* events) override;
  uint64_t NowMs() override;
  void WarpPointer(int x, int y) override;
  void ShowStatus(std::string_view text) override;
  void StartTone(int hz) override;
  void StopTone() override;
  void WriteConsole(std::string_view text) override;
  void ClearConsole() override;

  // What the audio thread reads: the tone's frequency (0 for silence) and its phase.
  struct Tone {
    std::atomic<int> hz{0};
    double phase = 0;
    int sampleRate = 44100;
  };

 private:
  // Shows what differs from shown_ inside within (all of it after a palette change).
  void Show(const uint8_t* indices, const Palette& palette, const FrameRect& within);
  void HandleEvent(const SDL_Event& e, std::vector<InputEvent>* events);
  void FlushKeys(std::vector<InputEvent>* events);
  // The window's surface, drawn in full (black bars and the whole picture) when it is
  // new or the window changed size; null when the window has none.
  SDL_Surface* Surface();
  // Where the picture's pixels go: the window's surface at the picture's place, or,
  // where that surface is not 32 bits a pixel or smaller than the picture, staging_
  // at scale 1 (direct false). origin is null when there is neither. view is the
  // picture's place in the window either way.
  struct Target {
    uint8_t* origin = nullptr;
    size_t pitch = 0;
    int scale = 1;
    bool direct = false;
    sdl::View view;
  };
  Target DrawTarget();
  // Converts the given parts of shown_ onto the window surface and sends them to the
  // display; full: the whole window.
  void Draw(const std::vector<FrameRect>& parts, bool full);
  // Sends these parts of the picture to the display (none: the whole window), scaled
  // from staging_ first when the picture goes through it; t is where they were drawn.
  void Send(const Target& t, const std::vector<FrameRect>& parts);
  void Redraw();
  // The saved-file notice: in the bar below the picture when there is room for it, else
  // over the picture's bottom lines; NoticeRect says where, DrawNotice draws notice_ there
  // and ClearNotice gives the place back (black bar or the picture's own pixels).
  FrameRect NoticeRect(bool* over_picture);  // in window pixels
  void DrawNotice();
  void ClearNotice();
  sdl::View CurrentView();
  // Output pixels per window point, which differ on high-density displays.
  void OutputScale(double* sx, double* sy);
  sdl::PicturePoint PictureAt(int window_x, int window_y);
  void ShowSystemCursor(bool show);
  void ToggleFullScreen();

  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  // The surface drawn last and its size: another one must be drawn in full.
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  // Where the picture lies on a surface that is not 32 bits a pixel or smaller than the
  // picture: SDL converts and scales from here.
  SDL_Surface* staging_ = nullptr;
  // What the window shows, so that a new frame costs only the parts that changed: a
  // moving pointer is two small rectangles, not a whole frame.
  std::vector<uint8_t> shown_;
  Palette shown_palette_{};
  uint32_t colours_[16] = {};  // shown_palette_ in the surface's pixel format
  std::vector<FrameRect> parts_;
  std::vector<SDL_Rect> rects_;  // parts_ in window pixels
  bool cursor_shown_ = true;
  int windowed_w_ = 0, windowed_h_ = 0;  // the window's size before full screen
  sdl::KeyStream keys_;
  sdl::PointerMap pointer_map_;
  int buttons_ = 0;

  bool audio_failed_ = false;
  uint32_t audio_device_ = 0;
  Tone tone_;

  // A stop signal wakes SDL's wait through an event: the handler may only write to the
  // core's signal pipe, so a thread blocked on that pipe pushes the event (SDL_PushEvent
  // may be called from any thread). It sleeps in poll() and costs no wake-ups.
  void StartSignalWatch();
  void StopSignalWatch();
  std::thread signal_watch_;
  int watch_stop_[2] = {-1, -1};  // written once to end the thread
  bool hidden_ok_ = false;

  std::string notice_;
  bool notice_drawn_ = false, notice_over_picture_ = false;
  FrameRect notice_rect_{};
};

std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace bacsim::platform
