// The SDL2 backend: a resizable window showing the frame at a whole multiple of its
// size with black bars, mouse and keyboard turned into the PC's terms, a square-wave
// tone, and the text screen on standard error.
#include "platform/sdl/sdl_backend.h"

#include "platform/font8x8.h"
#include "platform/platform.h"
#include "platform/sdl/x11_errors.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace bacsim::platform {
namespace {

constexpr int kAudioRate = 44100;
constexpr int16_t kToneAmplitude = 6000;  // loud enough to hear, short of harsh

// Room for the title bar above the doubled window; the side borders are thin enough
// that a desktop exactly twice as wide still takes it.
constexpr int kFrameAllowanceW = 0;
constexpr int kFrameAllowanceH = 48;

#ifdef BACSIM_PRESENT_TRACE
// BACSIM_TRACE_PRESENT=file: one line per presented frame and per mouse button change,
// with the wall clock in nanoseconds, for the whole-program timings of bench/. Compiled
// only into bench's bacsim-traced; the program users run reads no variable of its own.
std::FILE* TraceFile() {
  static std::FILE* file = [] {
    const char* path = std::getenv("BACSIM_TRACE_PRESENT");
    std::FILE* f = path && *path ? std::fopen(path, "a") : nullptr;
    if (f) std::setvbuf(f, nullptr, _IOLBF, 0);
    return f;
  }();
  return file;
}
#else
constexpr std::FILE* TraceFile() {
  return nullptr;
}
#endif

// A present's line also carries the processor time it took, in µs, from the comparison
// to the frame handed to the display: the presenting thread's, then the whole process's
// over the same stretch (any other thread of ours that ran meanwhile counts too); and
// how many pixels it changed.
struct PresentCost {
  long long thread_us = -1, process_us = -1, pixels = -1;
};

void Trace(const char* what, unsigned value, const PresentCost& cost = {}) {
  std::FILE* f = TraceFile();
  if (!f) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const long long ns = (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
  if (cost.thread_us < 0)
    std::fprintf(f, "%s %lld %08x\n", what, ns, value);
  else
    std::fprintf(f, "%s %lld %08x %lld %lld %lld\n", what, ns, value, cost.thread_us, cost.pixels,
                 cost.process_us);
}

// Processor time of this thread and of the whole process, in ns; zero without a trace.
struct CpuNow {
  long long thread = 0, process = 0;
};

CpuNow CpuNs() {
  if (!TraceFile()) return {};
  auto ns = [](clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
  };
  return {ns(CLOCK_THREAD_CPUTIME_ID), ns(CLOCK_PROCESS_CPUTIME_ID)};
}

void ToneCallback(void* user, Uint8* stream, int len) {
  auto* tone = static_cast<SdlBackend::Tone*>(user);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  int count = len / int(sizeof(int16_t));
  int hz = tone->hz.load(std::memory_order_relaxed);
  if (hz <= 0) {
    std::fill(samples, samples + count, int16_t(0));
    return;
  }
  double step = double(hz) / tone->sampleRate;
  for (int i = 0; i < count; ++i) {
    samples[i] = tone->phase < 0.5 ? kToneAmplitude : int16_t(-kToneAmplitude);
    tone->phase += step;
    tone->phase -= std::floor(tone->phase);
  }
}

sdl::KeyPress ToKeyPress(const SDL_Keysym& sym) {
  sdl::KeyPress p;
  p.shift = (sym.mod & KMOD_SHIFT) != 0;
  p.ctrl = (sym.mod & KMOD_CTRL) != 0;
  p.alt = (sym.mod & KMOD_ALT) != 0;
  p.numLock = (sym.mod & KMOD_NUM) != 0;
  using sdl::Key;
  switch (sym.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      p.key = Key::kEnter;
      break;
    case SDLK_ESCAPE:
      p.key = Key::kEscape;
      break;
    case SDLK_BACKSPACE:
      p.key = Key::kBackspace;
      break;
    case SDLK_TAB:
      p.key = Key::kTab;
      break;
    case SDLK_UP:
      p.key = Key::kUp;
      break;
    case SDLK_DOWN:
      p.key = Key::kDown;
      break;
    case SDLK_LEFT:
      p.key = Key::kLeft;
      break;
    case SDLK_RIGHT:
      p.key = Key::kRight;
      break;
    case SDLK_HOME:
      p.key = Key::kHome;
      break;
    case SDLK_END:
      p.key = Key::kEnd;
      break;
    case SDLK_PAGEUP:
      p.key = Key::kPageUp;
      break;
    case SDLK_PAGEDOWN:
      p.key = Key::kPageDown;
      break;
    case SDLK_INSERT:
      p.key = Key::kInsert;
      break;
    case SDLK_DELETE:
      p.key = Key::kDelete;
      break;
    case SDLK_KP_PERIOD:
      p.key = Key::kKeypadPeriod;
      break;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      p.key = Key::kModifier;
      break;
    case SDLK_PRINTSCREEN:
      p.key = Key::kPrintScreen;
      break;
    default:
      if (sym.sym >= SDLK_F1 && sym.sym <= SDLK_F12) {
        p.key = Key::kFunction;
        p.number = int(sym.sym - SDLK_F1) + 1;
      } else if (sym.sym >= SDLK_KP_1 && sym.sym <= SDLK_KP_9) {
        p.key = Key::kKeypadDigit;
        p.number = int(sym.sym - SDLK_KP_1) + 1;
      } else if (sym.sym >= SDLK_a && sym.sym <= SDLK_z) {
        p.key = Key::kLetter;
        p.number = int(sym.sym);
        p.character = char32_t(sym.sym);
      } else if (sym.sym == SDLK_KP_0) {
        p.key = Key::kKeypadDigit;
        p.number = 0;
      } else if (!(sym.sym & SDLK_SCANCODE_MASK) && sym.sym >= 32 && sym.sym != 127) {
        // A key with a character on its cap: SDL names it by that character.
        p.character = char32_t(sym.sym);
      }
      break;
  }
  return p;
}

// A notice's characters in the 8 × 8 font: ASCII and the editions' own letters as the
// font draws them, a dash as a hyphen, anything else beyond ASCII a '?', so that a path
// with foreign letters still reads.
std::vector<char32_t> NoticeChars(std::string_view text) {
  std::vector<char32_t> out;
  const auto extras = gfx::font::ExtraCharacters();
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = gfx::font::NextCharacter(text, &pos);
    if (c < 32)
      out.push_back(' ');
    else if (c < 0x80 || std::find(extras.begin(), extras.end(), c) != extras.end())
      out.push_back(c);
    else if (c == 0x2013 || c == 0x2014)
      out.push_back('-');
    else
      out.push_back('?');
  }
  return out;
}

}  // namespace

SdlBackend::SdlBackend(bool hidden_ok) : hidden_ok_(hidden_ok) {}

SdlBackend::~SdlBackend() {
  if (audio_device_ != 0) SDL_CloseAudioDevice(audio_device_);
  CloseWindow();
  StopSignalWatch();
  if (video_started_) SDL_Quit();
}

namespace {

// Reads what is in a non-blocking descriptor until it is empty; true if anything was.
bool Drain(int fd) {
  bool any = false;
  char bytes[64];
  for (;;) {
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return any;
  }
}

}  // namespace

void SdlBackend::StartSignalWatch() {
  const int wake = SignalWakeFd();
  if (wake < 0 || signal_watch_.joinable()) return;
  if (::pipe2(watch_stop_, O_CLOEXEC) != 0) {
    watch_stop_[0] = watch_stop_[1] = -1;
    return;
  }
  // The thread takes no signal, so each one still interrupts the main thread as before,
  // and a SIGPIPE the main thread holds back stays held back.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  const int stop = watch_stop_[0];
  signal_watch_ = std::thread([wake, stop] {
    for (;;) {
      pollfd fds[2] = {{wake, POLLIN, 0}, {stop, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
      if (Drain(wake)) {
        // Any event ends SDL's wait; the core then finds the signal it set.
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
      }
    }
  });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void SdlBackend::StopSignalWatch() {
  if (signal_watch_.joinable()) {
    const char byte = 1;
    while (::write(watch_stop_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    signal_watch_.join();
  }
  for (int& fd : watch_stop_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool SdlBackend::StartVideo(std::string* error) {
  if (video_started_) return true;
  // The platform core handles SIGINT and SIGTERM itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A 640 x 480 picture at a whole multiple needs no GPU, and without these two SDL
  // loads the OpenGL stack all the same: the renderer tries OpenGL first, and the
  // window's surface opens a hidden OpenGL window to decide whether to use it. On a
  // machine without a GPU driver that stack is Mesa's llvmpipe, many times the
  // program's own memory and a slower frame. Normal priority: the environment still
  // decides.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  sdl::GuardXErrors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // With no display SDL falls back to a driver that shows nothing, and SDL_VIDEODRIVER
  // may name one: either way the program would run unseen and never end. That is a video
  // system that cannot start.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!hidden_ok_ && driver && sdl::ShowsNothing(driver)) {
    if (error)
      *error = std::string("no display to show the window on (SDL found only its \"") + driver +
               "\" video driver)";
    SDL_Quit();
    return false;
  }
  video_started_ = true;
  StartSignalWatch();
  return true;
}

bool SdlBackend::OpenWindow(std::string* error) {
  if (window_) return true;
  if (!video_started_ && !StartVideo(error)) return false;

  int w = kScreenWidth, h = kScreenHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
      usable.w >= 2 * kScreenWidth + kFrameAllowanceW &&
      usable.h >= 2 * kScreenHeight + kFrameAllowanceH) {
    w *= 2;
    h *= 2;
  }
  window_ = SDL_CreateWindow(platform::ProgramName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                             h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);
  // A name beyond ASCII ("Promilleräknaren") reaches X11 only the way a status does.
  ShowStatus("");
  // The picture goes straight onto the window's surface: no renderer, no texture, and
  // only the parts that changed are sent to the display.
  if (!Surface()) {
    if (error) *error = SDL_GetError();
    CloseWindow();
    return false;
  }
  buttons_ = 0;
  SDL_StartTextInput();
  return true;
}

void SdlBackend::CloseWindow() {
  if (!window_) return;
  SDL_StopTextInput();
  ShowSystemCursor(true);
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  SDL_DestroyWindow(window_);  // frees its surface
  window_ = nullptr;
  surface_ = nullptr;
  shown_.clear();
  buttons_ = 0;
  notice_.clear();
  notice_drawn_ = false;
}

// Tells the frames apart, so a script can see when a new screen came: four lanes of
// 64-bit words, so that tracing does not cost the whole-program figures much.
static uint32_t FrameHash(const uint8_t* indices) {
  uint64_t lane[4] = {1, 2, 3, 4};
  const size_t words = size_t(kScreenWidth) * kScreenHeight / 8;
  for (size_t i = 0; i < words; i += 4)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, indices + (i + size_t(k)) * 8, 8);
      lane[k] = (lane[k] ^ w) * 0x100000001B3ull;
    }
  const uint64_t h = lane[0] ^ (lane[1] >> 7) ^ (lane[2] << 11) ^ (lane[3] >> 19);
  return uint32_t(h ^ (h >> 32));
}

void SdlBackend::Present(const uint8_t* indices, const Palette& palette) {
  Show(indices, palette, {0, 0, kScreenWidth, kScreenHeight});
}

void SdlBackend::PresentPart(const uint8_t* indices, const Palette& palette, int x, int y, int w,
                             int h) {
  const int x0 = std::clamp(x, 0, kScreenWidth), y0 = std::clamp(y, 0, kScreenHeight);
  const int x1 = std::clamp(x + w, x0, kScreenWidth), y1 = std::clamp(y + h, y0, kScreenHeight);
  Show(indices, palette, {x0, y0, x1 - x0, y1 - y0});
}

void SdlBackend::Show(const uint8_t* indices, const Palette& palette, const FrameRect& within) {
  const CpuNow cpu_start = CpuNs();
  if (!Surface()) return;  // a window that changed size is drawn in full first
  const size_t size = size_t(kScreenWidth) * kScreenHeight;
  parts_.clear();
  if (shown_.size() != size || palette != shown_palette_) {
    shown_.resize(size);
    CopyFrameBytes(shown_.data(), indices, size);
    shown_palette_ = palette;
    parts_.push_back({0, 0, kScreenWidth, kScreenHeight});
    Draw(parts_, true);
  } else {
    // Compared and converted in one pass, straight into the pixels the display reads.
    // A button press with the pointer still asks for a frame that is already on the
    // screen: then nothing is converted or sent.
    SDL_Surface* s = surface_;
    const Target t = DrawTarget();
    if (!t.origin) return;
    if (t.direct && SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    // At scale 2 the window's pixels (4.9 MB) are no longer in the cache by the next
    // screen, and writing them past the cache is faster; at scale 1 (1.2 MB) they still
    // are, and the cache is the faster way.
    ConvertChanges(shown_.data(), indices, kScreenWidth, within, colours_, t.scale, t.origin,
                   t.pitch, ConvertPath::kVector, t.scale >= 2, &parts_);
    if (t.direct && SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (parts_.empty()) return;
    Send(t, parts_);
    // The picture's new pixels may have gone under the notice.
    if (notice_drawn_ && notice_over_picture_) DrawNotice();
  }
  if (TraceFile()) {
    const CpuNow cpu_end = CpuNs();  // before the hash
    PresentCost cost{(cpu_end.thread - cpu_start.thread) / 1000,
                     (cpu_end.process - cpu_start.process) / 1000, 0};
    for (const FrameRect& r : parts_) cost.pixels += (long long)r.w * r.h;
    Trace("present", FrameHash(indices), cost);
  }
}

SDL_Surface* SdlBackend::Surface() {
  if (!window_) return nullptr;
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return nullptr;
  if (s != surface_ || s->w != surface_w_ || s->h != surface_h_) {
    surface_ = s;
    surface_w_ = s->w;
    surface_h_ = s->h;
    Redraw();
  }
  return s;
}

void SdlBackend::Redraw() {
  if (!surface_) return;
  Draw({{0, 0, kScreenWidth, kScreenHeight}}, true);
}

SdlBackend::Target SdlBackend::DrawTarget() {
  SDL_Surface* s = surface_;
  if (!s) return {};
  const sdl::View v = sdl::FitPicture(s->w, s->h);
  const int scale = v.w / kScreenWidth;
  if (s->format->BytesPerPixel == 4 && scale >= 1)
    return {static_cast<uint8_t*>(s->pixels) + size_t(v.y) * size_t(s->pitch) + size_t(v.x) * 4,
            size_t(s->pitch), scale, true, v};
  if (!staging_)
    staging_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
  if (!staging_) return {};
  return {static_cast<uint8_t*>(staging_->pixels), size_t(staging_->pitch), 1, false, v};
}

void SdlBackend::Draw(const std::vector<FrameRect>& parts, bool full) {
  SDL_Surface* s = surface_;
  if (!s) return;
  const Target t = DrawTarget();
  if (!t.origin) return;
  const bool have_frame = shown_.size() == size_t(kScreenWidth) * kScreenHeight;
  if (full) {
    auto widen = [](uint8_t c) { return Uint8(WidenDac(c)); };
    const SDL_PixelFormat* format = t.direct ? s->format : staging_->format;
    for (int i = 0; i < 16; ++i)
      colours_[i] = SDL_MapRGB(format, widen(shown_palette_[i].r), widen(shown_palette_[i].g),
                               widen(shown_palette_[i].b));
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  if (full) {
    // Black bars round the picture; the picture itself is written over in full below.
    const sdl::View& v = t.view;
    const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    const bool covered = have_frame && v.w > 0 && v.h > 0;
    if (!covered) {
      SDL_FillRect(s, nullptr, black);
    } else {
      const SDL_Rect bars[4] = {{0, 0, s->w, v.y},
                                {0, v.y + v.h, s->w, s->h - v.y - v.h},
                                {0, v.y, v.x, v.h},
                                {v.x + v.w, v.y, s->w - v.x - v.w, v.h}};
      for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, black);
    }
  }
  if (have_frame && t.direct)
    for (const FrameRect& r : parts)
      ConvertRect(shown_.data(), kScreenWidth, r, colours_, t.scale, t.origin, t.pitch,
                  ConvertPath::kVector, t.scale >= 2);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (have_frame && !t.direct)
    for (const FrameRect& r : parts)
      ConvertRect(shown_.data(), kScreenWidth, r, colours_, 1, t.origin, t.pitch,
                  ConvertPath::kVector);
  if (full || !have_frame)
    Send(t, {});
  else
    Send(t, parts);
  if (!notice_.empty() && (full || notice_over_picture_)) DrawNotice();
}

FrameRect SdlBackend::NoticeRect(bool* over_picture) {
  SDL_Surface* s = surface_;
  const sdl::View v = sdl::FitPicture(s->w, s->h);
  const int unit = std::max(1, v.w / kScreenWidth);
  const int h = 10 * unit;  // a glyph with a pixel of margin above and below
  const int below = s->h - (v.y + v.h);
  if (below >= h) {
    *over_picture = false;
    return {0, v.y + v.h + (below - h) / 2, s->w, h};
  }
  *over_picture = true;
  return {v.x, v.y + v.h - h, v.w, h};
}

void SdlBackend::DrawNotice() {
  SDL_Surface* s = surface_;
  if (!s || notice_.empty()) return;
  bool over = false;
  const FrameRect f = NoticeRect(&over);
  const SDL_Rect r{f.x, f.y, f.w, f.h};
  const sdl::View v = sdl::FitPicture(s->w, s->h);
  const int unit = std::max(1, v.w / kScreenWidth);
  SDL_FillRect(s, &r, SDL_MapRGB(s->format, 24, 24, 24));
  const Uint32 ink = SDL_MapRGB(s->format, 255, 255, 255);
  auto dot = [&](int x, int y) {
    SDL_Rect d{x, y, unit, unit};
    SDL_FillRect(s, &d, ink);
  };
  const int top = r.y + unit, right = r.x + r.w - 4 * unit;
  int x = r.x + 4 * unit;
  for (const char32_t c : NoticeChars(notice_)) {
    if (x + gfx::font::kGlyphWidth * unit > right) break;
    for (int row = 0; row < gfx::font::kGlyphHeight; ++row) {
      const uint8_t bits = gfx::font::CharacterRow(c, row);
      for (int col = 0; col < gfx::font::kGlyphWidth; ++col)
        if (bits & (0x80 >> col)) dot(x + col * unit, top + row * unit);
    }
    x += gfx::font::kGlyphWidth * unit;
  }
  notice_rect_ = f;
  notice_over_picture_ = over;
  notice_drawn_ = true;
  SDL_Rect sent = r;
  SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
}

void SdlBackend::ClearNotice() {
  if (!notice_drawn_) return;
  notice_drawn_ = false;
  SDL_Surface* s = surface_;
  if (!s || !window_) return;
  SDL_Rect r{notice_rect_.x, notice_rect_.y, notice_rect_.w, notice_rect_.h};
  if (!notice_over_picture_) {
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    return;
  }
  // The picture's bottom lines as they are, from what the window last showed.
  const sdl::View v = sdl::FitPicture(s->w, s->h);
  if (v.h <= 0 || shown_.size() != size_t(kScreenWidth) * kScreenHeight) return;
  const int rows = std::min(kScreenHeight, (r.h * kScreenHeight + v.h - 1) / v.h + 1);
  Draw({{0, kScreenHeight - rows, kScreenWidth, rows}}, false);
}

void SdlBackend::Send(const Target& t, const std::vector<FrameRect>& parts) {
  SDL_Surface* s = surface_;
  const sdl::View& v = t.view;
  rects_.clear();
  if (t.direct) {
    for (const FrameRect& r : parts)
      rects_.push_back({v.x + r.x * t.scale, v.y + r.y * t.scale, r.w * t.scale, r.h * t.scale});
  } else if (staging_ && shown_.size() == size_t(kScreenWidth) * kScreenHeight) {
    // Smaller than the picture, or another pixel format: SDL scales and converts it all.
    SDL_Rect dst{v.x, v.y, v.w, v.h};
    SDL_BlitScaled(staging_, nullptr, s, &dst);
    if (!parts.empty()) rects_.assign(1, dst);
  }
  if (rects_.empty())
    SDL_UpdateWindowSurface(window_);
  else
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
}

sdl::View SdlBackend::CurrentView() {
  int ow = kScreenWidth, oh = kScreenHeight;
  if (SDL_Surface* s = window_ ? Surface() : nullptr) {
    ow = s->w;
    oh = s->h;
  }
  return sdl::FitPicture(ow, oh);
}

void SdlBackend::OutputScale(double* sx, double* sy) {
  *sx = *sy = 1.0;
  SDL_Surface* s = window_ ? Surface() : nullptr;
  if (!s) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const int ow = s->w, oh = s->h;
  if (ww > 0 && wh > 0 && ow > 0 && oh > 0) {
    *sx = double(ow) / ww;
    *sy = double(oh) / wh;
  }
}

sdl::PicturePoint SdlBackend::PictureAt(int window_x, int window_y) {
  double sx, sy;
  OutputScale(&sx, &sy);
  int ox = int(std::floor(window_x * sx)), oy = int(std::floor(window_y * sy));
  sdl::View v = CurrentView();
  ShowSystemCursor(!sdl::InsideView(v, ox, oy));
  return pointer_map_.At(v, sx, sy, window_x, window_y);
}

void SdlBackend::ShowSystemCursor(bool show) {
  if (show == cursor_shown_) return;
  cursor_shown_ = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::ToggleFullScreen() {
  if (!window_) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Not every window manager, and no X server without one, gives the old size back.
  if (full && windowed_w_ > 0 && windowed_h_ > 0)
    SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
  Surface();
}

void SdlBackend::FlushKeys(std::vector<InputEvent>* events) {
  std::vector<sdl::KeyCode> codes;
  keys_.Flush(&codes);
  for (sdl::KeyCode c : codes) events->push_back(InputEvent::Key(c.ch, c.scan));
}

void SdlBackend::HandleEvent(const SDL_Event& e, std::vector<InputEvent>* events) {
  // A held keypad key goes out before anything that is not its own text.
  if (e.type != SDL_KEYDOWN && e.type != SDL_TEXTINPUT) FlushKeys(events);
  switch (e.type) {
    case SDL_QUIT:
      events->push_back(InputEvent::Quit());
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          events->push_back(InputEvent::Quit());
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // A new size gives a new surface, drawn in full by Surface(); otherwise the
          // surface still holds the picture and only needs sending again.
          if (Surface()) SDL_UpdateWindowSurface(window_);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Surface();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          ShowSystemCursor(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A release the window no longer sees must not leave a button held for ever.
          if (buttons_ != 0) {
            buttons_ = 0;
            InputEvent b;
            b.kind = InputEvent::Kind::kMouseButton;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            sdl::PicturePoint p = PictureAt(x, y);
            b.x = p.x;
            b.y = p.y;
            b.buttons = 0;
            events->push_back(b);
          }
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION: {
      sdl::PicturePoint p = PictureAt(e.motion.x, e.motion.y);
      InputEvent m;
      m.kind = InputEvent::Kind::kMouseMove;
      m.x = p.x;
      m.y = p.y;
      events->push_back(m);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = e.button.button == SDL_BUTTON_LEFT    ? kLeftButton
                : e.button.button == SDL_BUTTON_RIGHT ? kRightButton
                                                      : 0;
      if (bit == 0) break;  // the PC mouse had two buttons
      int before = buttons_;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        buttons_ |= bit;
      else
        buttons_ &= ~bit;
      if (buttons_ == before) break;
      sdl::PicturePoint p = PictureAt(e.button.x, e.button.y);
      InputEvent b;
      b.kind = InputEvent::Kind::kMouseButton;
      b.x = p.x;
      b.y = p.y;
      b.buttons = buttons_;
      events->push_back(b);
      Trace("button", unsigned(buttons_));
      break;
    }
    case SDL_KEYDOWN: {
      sdl::KeyPress press = ToKeyPress(e.key.keysym);
      if (sdl::IsFullScreenToggle(press)) {
        if (!e.key.repeat) ToggleFullScreen();
        break;
      }
      if (Command command = sdl::CommandOf(press); command != Command::kNone) {
        // A held key saves once.
        if (!e.key.repeat) events->push_back(InputEvent::Do(command));
        break;
      }
      std::vector<sdl::KeyCode> codes;
      if (!SDL_IsTextInputActive() &&
          (press.key == sdl::Key::kOther || press.key == sdl::Key::kLetter) &&
          press.character >= 32 && press.character < 127 && !press.ctrl) {
        // No text input to follow: the key's own character is the best there is.
        keys_.Flush(&codes);
        codes.push_back({uint8_t(press.character), 0});
      } else {
        keys_.OnKey(press, &codes);
      }
      for (sdl::KeyCode c : codes) events->push_back(InputEvent::Key(c.ch, c.scan));
      break;
    }
    case SDL_TEXTINPUT: {
      std::vector<sdl::KeyCode> codes;
      keys_.OnText(e.text.text, &codes);
      for (sdl::KeyCode c : codes) events->push_back(InputEvent::Key(c.ch, c.scan));
      break;
    }
    default:
      break;
  }
}

void SdlBackend::ShowStatus(std::string_view text) {
  if (!window_) return;
  std::string title = platform::ProgramName();
  if (!text.empty()) title += " – " + std::string(text);
  // X11 takes a title beyond ASCII only in a character type that holds it, and then
  // stores it in that type; the program runs in the C locale, so a UTF-8 one is lent for
  // this call alone, and the plain title goes back as plain text.
  bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return (c & 0x80) == 0; });
  std::string was;
  if (!ascii) {
    if (const char* now = std::setlocale(LC_CTYPE, nullptr)) was = now;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
  }
  SDL_SetWindowTitle(window_, title.c_str());
  if (!ascii && !was.empty()) std::setlocale(LC_CTYPE, was.c_str());
  // A full screen has no title: the words go on the screen too, outside the picture
  // where there is room, and the picture comes back as it was when they go.
  notice_ = std::string(text);
  if (!notice_.empty()) {
    if (notice_drawn_ && notice_over_picture_) ClearNotice();
    if (Surface()) DrawNotice();
  } else {
    ClearNotice();
  }
}

void SdlBackend::WaitEvents(uint64_t deadline_ms, std::vector<InputEvent>* events) {
  uint64_t now = NowMs();
  int timeout = deadline_ms > now ? int(std::min<uint64_t>(deadline_ms - now, INT_MAX)) : 0;
  if (!video_started_) {
    // No event source yet: the wait is only a pause, which a stop signal ends.
    const int wake = SignalWakeFd();
    if (wake < 0) {
      if (timeout > 0) SDL_Delay(Uint32(timeout));
      return;
    }
    for (;;) {
      pollfd p{wake, POLLIN, 0};
      const int left =
          deadline_ms > NowMs() ? int(std::min<uint64_t>(deadline_ms - NowMs(), INT_MAX)) : 0;
      const int r = ::poll(&p, 1, left);
      if (r > 0) Drain(wake);
      if (r >= 0 || errno != EINTR) return;
    }
  }
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeout)) HandleEvent(e, events);
  while (SDL_PollEvent(&e)) HandleEvent(e, events);
  FlushKeys(events);
}

uint64_t SdlBackend::NowMs() {
  return SDL_GetTicks64();
}

void SdlBackend::WarpPointer(int x, int y) {
  // Only a cursor that is over our window, in our window with the focus, is ours to move.
  if (!window_ || SDL_GetMouseFocus() != window_) return;
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) return;
  double sx, sy;
  OutputScale(&sx, &sy);
  sdl::PicturePoint w = pointer_map_.Warp(CurrentView(), sx, sy, x, y);
  SDL_WarpMouseInWindow(window_, w.x, w.y);
}

void SdlBackend::StartTone(int hz) {
  if (hz <= 0) {
    StopTone();
    return;
  }
  if (audio_failed_ || !video_started_) return;
  if (audio_device_ == 0) {
    // Sound starts with the first beep: some audio drivers keep a thread that wakes ten
    // times a second, which a waiting screen should not pay for. Sound is welcome, not
    // needed: without it the beeps are silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audio_failed_ = true;
      return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: a short beep starts and stops on time
    want.callback = ToneCallback;
    want.userdata = &tone_;
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio_device_ == 0) {
      audio_failed_ = true;
      return;
    }
    tone_.sampleRate = have.freq > 0 ? have.freq : kAudioRate;
  }
  tone_.hz.store(hz, std::memory_order_relaxed);
  SDL_PauseAudioDevice(audio_device_, 0);
}

void SdlBackend::StopTone() {
  tone_.hz.store(0, std::memory_order_relaxed);
  // Paused, the audio thread stops waking up, so silence costs nothing.
  if (audio_device_ != 0) SDL_PauseAudioDevice(audio_device_, 1);
}

void SdlBackend::WriteConsole(std::string_view text) {
  WriteStandardError(text);
}

void SdlBackend::ClearConsole() {
  // Only a terminal can be cleared; a file or pipe keeps what was written.
  if (isatty(STDERR_FILENO)) WriteConsole("\033[H\033[2J");
}

std::unique_ptr<Backend> MakeSdlBackend() {
  return std::make_unique<SdlBackend>();
}

}  // namespace bacsim::platform
