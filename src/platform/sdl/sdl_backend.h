// The program's window, input, clock and tone through SDL2. Only this folder sees SDL;
// the SDL types are merely named here so that the program's main needs no SDL headers.
#pragma once

#include <atomic>
#include <memory>

#include "platform/backend.h"
#include "platform/sdl/input_map.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace bacsim::platform {

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  bool StartVideo(std::string* error) override;
  bool OpenWindow(std::string* error) override;
  void CloseWindow() override;
  void Present(const uint8_t* indices, const Palette& palette) override;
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
    int sample_rate = 44100;
  };

 private:
  void HandleEvent(const SDL_Event& e, std::vector<InputEvent>* events);
  void FlushKeys(std::vector<InputEvent>* events);
  void Render();
  sdl::View CurrentView();
  // Output pixels per window point, which differ on high-density displays.
  void OutputScale(double* sx, double* sy);
  sdl::PicturePoint PictureAt(int window_x, int window_y);
  void ShowSystemCursor(bool show);
  void ToggleFullScreen();

  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // What the texture holds, so that a frame the same as the last one costs no redraw.
  std::vector<uint8_t> shown_;
  Palette shown_palette_{};
  bool cursor_shown_ = true;
  int windowed_w_ = 0, windowed_h_ = 0;  // the window's size before full screen
  sdl::KeyStream keys_;
  int buttons_ = 0;

  bool audio_failed_ = false;
  uint32_t audio_device_ = 0;
  Tone tone_;
};

std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace bacsim::platform
