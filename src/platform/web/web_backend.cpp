// The web backend. The program blocks in its waits as it does on the desktop; under
// Asyncify a wait unwinds to the browser's event loop and comes back when an input
// callback or the deadline wakes it. The page (web/app.js) owns the layout; this side
// draws the canvas, turns the page's input into the PC's terms (its accessible layer's
// buttons included), hands the page each waiting screen's description and keeps the
// status the page shows.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen_description.h"
#include "platform/sdl/input_map.h"

namespace bacsim::platform {
namespace {

constexpr const char* kCanvas = "#screen";

// Sleeps until JsWake or until ms milliseconds have passed (ms < 0: no deadline). The
// wake comes through a microtask, so an input callback never resumes the program inside
// itself. Each wake is counted: a waiting screen should have none.
EM_ASYNC_JS(void, JsWait, (double ms), {
  await new Promise(function(resolve) {
    var timer = 0;
    var done = function() {
      if (timer) clearTimeout(timer);
      Module.bacsimWake = null;
      Module.bacsimStatus.wakes++;
      resolve();
    };
    Module.bacsimWake = done;
    if (ms >= 0) timer = setTimeout(done, ms);
  });
});

EM_JS(void, JsWake, (), {
  var wake = Module.bacsimWake;
  if (wake) {
    Module.bacsimWake = null;
    queueMicrotask(wake);
  }
});

// The RGBA frame straight out of the heap: the ImageData is only a view, so nothing is
// copied on this side of putImageData.
EM_JS(void, JsPresent, (const uint8_t* rgba, int width, int height), {
  var canvas = Module.canvas;
  if (!canvas) return;
  if (!Module.bacsimContext) Module.bacsimContext = canvas.getContext("2d", {alpha: false});
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module.bacsimContext.putImageData(new ImageData(pixels, width, height), 0, 0);
  Module.bacsimStatus.frames++;
});

EM_JS(void, JsShowGraphics, (bool graphics), {
  if (Module.page) Module.page.showGraphics(graphics);
});

EM_JS(void, JsConsole, (const char* text, bool clear), {
  if (Module.page) Module.page.console(UTF8ToString(text), clear);
});

EM_JS(void, JsEnded, (int code), {
  Module.bacsimStatus.ended = true;
  Module.bacsimStatus.exitCode = code;
  if (Module.page) Module.page.ended(code);
});

EM_JS(void, JsSetWaiting, (bool waiting, int taken), {
  Module.bacsimStatus.waiting = waiting;
  Module.bacsimStatus.eventsTaken = taken;
});

// A square wave, as the PC speaker gave. The audio context may only start after a user
// gesture, which every beep of the program follows.
EM_JS(void, JsTone, (int hz), {
  try {
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    if (!Module.bacsimAudio) {
      var context = new AudioContextClass();
      var gain = context.createGain();
      gain.gain.value = 0.05;
      gain.connect(context.destination);
      Module.bacsimAudio = {context: context, gain: gain, oscillator: null};
    }
    var audio = Module.bacsimAudio;
    if (audio.oscillator) {
      audio.oscillator.stop();
      audio.oscillator = null;
    }
    if (hz <= 0) return;
    if (audio.context.state === "suspended") audio.context.resume();
    var oscillator = audio.context.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = hz;
    oscillator.connect(audio.gain);
    oscillator.start();
    audio.oscillator = oscillator;
  } catch (e) {
  }
});

// The canvas's corner on the page and its shown size, in CSS pixels.
EM_JS(void, JsCanvasBox, (double* box), {
  var rect = Module.canvas.getBoundingClientRect();
  HEAPF64[box >> 3] = rect.left;
  HEAPF64[(box >> 3) + 1] = rect.top;
  HEAPF64[(box >> 3) + 2] = rect.width;
  HEAPF64[(box >> 3) + 3] = rect.height;
});

// The waiting screen's description, for the page's accessible layer.
EM_JS(void, JsDescribe, (const char* json), {
  if (Module.page && Module.page.describe) Module.page.describe(UTF8ToString(json));
});

EM_JS(void, JsToggleFullScreen, (), {
  if (Module.page) Module.page.toggleFullScreen();
});

// The page's key names for the keys that do not come as characters.
sdl::KeyPress PressFor(const EmscriptenKeyboardEvent& e) {
  struct Named {
    const char* name;
    sdl::Key key;
  };
  static constexpr Named kNamed[] = {
      {"Enter", sdl::Key::kEnter},   {"Escape", sdl::Key::kEscape},
      {"Backspace", sdl::Key::kBackspace},
      {"ArrowUp", sdl::Key::kUp},    {"ArrowDown", sdl::Key::kDown},
      {"ArrowLeft", sdl::Key::kLeft}, {"ArrowRight", sdl::Key::kRight},
      {"Home", sdl::Key::kHome},     {"End", sdl::Key::kEnd},
      {"PageUp", sdl::Key::kPageUp}, {"PageDown", sdl::Key::kPageDown},
      {"Insert", sdl::Key::kInsert}, {"Delete", sdl::Key::kDelete},
  };
  sdl::KeyPress p;
  p.shift = e.shiftKey;
  p.ctrl = e.ctrlKey;
  p.alt = e.altKey;
  // The browser has already turned the keypad into digits or cursor keys by Num Lock.
  p.numLock = true;
  std::string_view key = e.key;
  for (const Named& n : kNamed)
    if (key == n.name) p.key = n.key;
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    int number = key[1] - '0';
    if (key.size() == 3) number = key[2] >= '0' && key[2] <= '9' ? number * 10 + key[2] - '0' : 0;
    if (number >= 1 && number <= 12) {
      p.key = sdl::Key::kFunction;
      p.number = number;
    }
  }
  return p;
}

class WebBackend;
// The backend the page's layer clicks through; none once the program has ended, while the
// page and its layer stay.
WebBackend* TheWebBackend = nullptr;

class WebBackend : public Backend {
 public:
  ~WebBackend() override {
    if (TheWebBackend == this) TheWebBackend = nullptr;
  }
  bool StartVideo(std::string*) override {
    const char* canvas = kCanvas;
    emscripten_set_mousedown_callback(canvas, this, false, &WebBackend::OnMouse);
    emscripten_set_mousemove_callback(canvas, this, false, &WebBackend::OnMouse);
    // A release outside the canvas still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, false,
                                    &WebBackend::OnMouse);
    // Keys only while the canvas has the focus, so the page's buttons keep theirs.
    emscripten_set_keydown_callback(canvas, this, false, &WebBackend::OnKey);
    emscripten_set_blur_callback(canvas, this, false, &WebBackend::OnBlur);
    return true;
  }

  bool OpenWindow(std::string*) override {
    JsShowGraphics(true);
    return true;
  }

  void CloseWindow() override {
    StopTone();
    JsShowGraphics(false);
  }

  // Two pixels a step, through a table of every pair of colours, on plain pointers. The
  // first frame is converted while the browser still runs its quick first compile of
  // this code, where an element access through the container is a call of its own:
  // converted pixel by pixel that way it took longer than decoding the picture.
  void Present(const uint8_t* indices, const Palette& palette) override {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
      // Bytes in memory order R, G, B, A on a little-endian heap.
      colours[i] = uint32_t(WidenDac(palette[i].r)) | uint32_t(WidenDac(palette[i].g)) << 8 |
                   uint32_t(WidenDac(palette[i].b)) << 16 | 0xFF000000u;
    }
    // The left pixel of a pair is the low index nibble and the low half in memory.
    uint64_t pairs[256];
    for (int i = 0; i < 256; ++i) pairs[i] = colours[i & 15] | uint64_t(colours[i >> 4]) << 32;
    constexpr size_t kPairs = size_t(kScreenWidth) * kScreenHeight / 2;
    if (!rgba_) rgba_.reset(new uint64_t[kPairs]);  // every pair is written below
    uint64_t* out = rgba_.get();
    for (size_t i = 0; i < kPairs; ++i, indices += 2)
      out[i] = pairs[(indices[0] & 15) | (indices[1] & 15) << 4];
    JsPresent(reinterpret_cast<const uint8_t*>(out), kScreenWidth, kScreenHeight);
  }

  void WaitEvents(uint64_t deadline_ms, std::vector<InputEvent>* events) override {
    if (queue_.empty()) {
      double now = emscripten_get_now();
      double ms = deadline_ms == UINT64_MAX ? -1.0 : std::max(0.0, double(deadline_ms) - now);
      JsSetWaiting(!pausing_, taken_);
      JsWait(ms);
      JsSetWaiting(false, taken_);
    }
    taken_ += int(queue_.size());
    events->insert(events->end(), queue_.begin(), queue_.end());
    queue_.clear();
  }

  void Pause(uint64_t deadline_ms, std::vector<InputEvent>* events) override {
    pausing_ = true;
    WaitEvents(deadline_ms, events);
    pausing_ = false;
  }

  uint64_t NowMs() override { return uint64_t(emscripten_get_now()); }
  bool SleepsUntilInput() const override { return true; }

  // A page cannot move the system pointer; the drawn pointer moves all the same.
  void WarpPointer(int, int) override {}

  void StartTone(int hz) override { JsTone(hz); }
  void StopTone() override { JsTone(0); }

  void DescribeScreen(const ScreenDescription& description) override {
    JsDescribe(DescriptionJson(description).c_str());
  }

  // A button of the page's layer chosen (a screen reader's activation, Enter or Space on
  // it, a tap): the same press and release a click at that point gives.
  void ClickAt(int x, int y) {
    InputEvent ev;
    ev.x = std::clamp(x, 0, kScreenWidth - 1);
    ev.y = std::clamp(y, 0, kScreenHeight - 1);
    last_x_ = ev.x;
    last_y_ = ev.y;
    ev.kind = InputEvent::Kind::kMouseMove;
    Push(ev);
    ev.kind = InputEvent::Kind::kMouseButton;
    ev.buttons = kLeftButton;
    Push(ev);
    ev.buttons = 0;
    buttons_ = 0;
    Push(ev);
  }

  void WriteConsole(std::string_view text) override {
    std::string copy(text);
    JsConsole(copy.c_str(), false);
  }
  void ClearConsole() override { JsConsole("", true); }

 private:
  void Push(const InputEvent& e) {
    queue_.push_back(e);
    JsWake();
  }

  // A page position as a picture pixel: the canvas is shown at some whole multiple (or
  // shrunk on a small screen), and the layout keeps its corner on whole CSS pixels.
  // The release may come from anywhere on the page, so every position is taken from the
  // page's coordinates rather than the event's target.
  void ToPicture(const EmscriptenMouseEvent& e, int* x, int* y) {
    double box[4];
    JsCanvasBox(box);
    double w = box[2] > 0 ? box[2] : kScreenWidth, h = box[3] > 0 ? box[3] : kScreenHeight;
    double px = std::floor((e.clientX - box[0]) * kScreenWidth / w);
    double py = std::floor((e.clientY - box[1]) * kScreenHeight / h);
    *x = int(std::clamp(px, 0.0, double(kScreenWidth - 1)));
    *y = int(std::clamp(py, 0.0, double(kScreenHeight - 1)));
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    InputEvent ev;
    b->ToPicture(*e, &ev.x, &ev.y);
    if (type != EMSCRIPTEN_EVENT_MOUSEUP || b->buttons_ != 0) {
      b->last_x_ = ev.x;
      b->last_y_ = ev.y;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      ev.kind = InputEvent::Kind::kMouseMove;
      b->Push(ev);
      return false;
    }
    int buttons = 0;
    if (e->buttons & 1) buttons |= kLeftButton;
    if (e->buttons & 2) buttons |= kRightButton;
    // Only a press that began on the canvas has a release that matters.
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && buttons == b->buttons_) return false;
    b->buttons_ = buttons;
    ev.kind = InputEvent::Kind::kMouseButton;
    ev.buttons = buttons;
    b->Push(ev);
    // The press goes on to the page too, which gives the canvas the focus.
    return false;
  }

  static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    sdl::KeyPress press = PressFor(*e);
    if (sdl::IsFullScreenToggle(press)) {
      JsToggleFullScreen();
      return true;
    }
    std::vector<sdl::KeyCode> codes;
    if (press.key != sdl::Key::kOther) {
      if (auto code = sdl::TranslateKey(press)) codes.push_back(*code);
    } else if (!e->ctrlKey && !e->metaKey && !e->altKey) {
      // A character; with Ctrl or the system key held it is the browser's shortcut.
      // Names of other keys ("Shift", "Dead") are longer than one character.
      if (std::string_view(e->key).size() == 1)
        codes = sdl::TranslateText(e->key);
    }
    for (const sdl::KeyCode& c : codes) b->Push(InputEvent::Key(c.ch, c.scan));
    return !codes.empty();
  }

  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    // Whatever was held when the focus left is let go, so no press hangs.
    auto* b = static_cast<WebBackend*>(self);
    if (b->buttons_ != 0) {
      b->buttons_ = 0;
      InputEvent ev;
      ev.kind = InputEvent::Kind::kMouseButton;
      ev.x = b->last_x_;
      ev.y = b->last_y_;
      b->Push(ev);
    }
    return false;
  }

  std::unique_ptr<uint64_t[]> rgba_;
  std::vector<InputEvent> queue_;
  int buttons_ = 0;
  int last_x_ = kScreenWidth / 2, last_y_ = kScreenHeight / 2;
  int taken_ = 0;
  bool pausing_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend() {
  auto backend = std::make_unique<WebBackend>();
  TheWebBackend = backend.get();
  return backend;
}

void ReportProgramEnd(int exit_code) {
  JsEnded(exit_code);
}

}  // namespace bacsim::platform

// The page's layer calls this for a chosen button: the picture pixel at its centre.
extern "C" EMSCRIPTEN_KEEPALIVE void bacsim_layer_click(int x, int y) {
  if (bacsim::platform::TheWebBackend) bacsim::platform::TheWebBackend->ClickAt(x, y);
}
