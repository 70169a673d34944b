// The platform core: the 16-colour frame and its DAC palette, the BIOS video mode, the
// mouse driver with its pointer, the keyboard buffer, the clock, the tone and the text
// screen. The backend is asked only to present, to wait and to report input.
#include "platform/platform.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/screen_description.h"

namespace bacsim::platform {
namespace {

// A frame tick: how long a wait sleeps while a mouse button is held (a held repeat
// button is chosen again at the next pass without any new event) or input is waiting
// to be read.
constexpr uint32_t kTickMs = 16;
// With every button up nothing but an event changes what a screen does, so a wait
// sleeps until one comes. A stop signal wakes it through the signal pipe (a backend that
// sleeps watches SignalWakeFd()); this bound only keeps a wait finite should a backend
// not. A backend that sleeps until input (the browser's) has no such signal and goes
// without it.
constexpr uint32_t kLongestSleepMs = 1000;
// The BIOS keyboard buffer held about fifteen keys; a little more does no harm.
constexpr size_t kKeyBufferLimit = 64;
constexpr size_t kMouseQueueLimit = 64;

struct MouseState {
  int buttons = 0, x = 0, y = 0;
};

// A black frame, copied from zeroes that cost nothing to keep. The frame is made before
// the first picture shows; in the browser's quick first compile a vector zeroed in place
// takes a call for every byte, a copy from a plain array one memcpy.
std::vector<uint8_t> BlankFrame() {
  static const uint8_t kBlank[kScreenWidth * kScreenHeight] = {};
  return std::vector<uint8_t>(kBlank, kBlank + sizeof kBlank);
}

struct Core {
  Backend* backend = nullptr;
  std::vector<uint8_t> frame = BlankFrame();
  Palette palette{};
  // What the next wait must present: the frame or palette changed (the whole frame is
  // composed again), or only the pointer moved, appeared, went or changed shape (only
  // its old and new places are).
  bool frame_dirty = true;
  bool pointer_dirty = false;
  // The frame with the pointer drawn in, as presented last, and where the pointer lies
  // in it (w == 0: not drawn).
  std::vector<uint8_t> composed;
  FrameRect pointer_at;
  int video_mode = kTextMode;
  uint64_t next_tick = 0;
  // A pause has just run to its end: it stands for the tick a held button's next wait
  // would wait for, so that a pause of 100 ms between two reads is 100 ms, not 100 ms and
  // the rest of a tick.
  bool paused_to_end = false;

  // Mouse driver.
  bool mouse_present = true;
  bool pointer_shown = false;
  int hot_x = 0, hot_y = 0;
  uint16_t masks[32] = {};
  MouseState reported;                 // what service 03h returned last
  MouseState latest;                   // where the mouse is now
  std::deque<MouseState> transitions;  // button changes not yet read, oldest first

  std::deque<uint8_t> keys;
  std::vector<InputEvent> events;
  // Whether the program has read a button change or a key since the last wait.
  bool read_since_wait = false;

  CommandHandler command_handler = nullptr;
  std::deque<Command> commands;
  bool running_command = false;
  std::string status;
  uint64_t status_until = 0;
};

Core& C() {
  static Core core;
  return core;
}

std::string& OverriddenPath() {
  static std::string path;
  return path;
}

// The signal that asked the program to stop, 0 while none has. The first one is kept: the
// handler blocks the others while it runs, and the process ends by that one.
volatile std::sig_atomic_t g_signalled = 0;
// The self-pipe a stop signal writes one byte to, so that a sleeping wait can be woken
// from outside the handler: [0] is read by the backend, [1] written by the handler.
// -1 before InstallSignalHandlers made it.
int g_wake_pipe[2] = {-1, -1};

void OnSignal(int sig) {
  if (g_signalled == 0) g_signalled = sig;
  // write() is async-signal-safe; a full pipe already has a wake-up in it.
  const int saved = errno;
  if (g_wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_wake_pipe[1], &byte, 1);
  }
  errno = saved;
}

void Clamp(int* x, int* y) {
  *x = std::clamp(*x, 0, kScreenWidth - 1);
  *y = std::clamp(*y, 0, kScreenHeight - 1);
}

FrameRect Union(const FrameRect& a, const FrameRect& b) {
  if (a.w == 0) return b;
  if (b.w == 0) return a;
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// The driver draws its pointer over the screen; here it goes over a copy of the frame,
// so a saved or copied screen never holds it. Returns the part of the screen it covers.
FrameRect DrawPointer(std::vector<uint8_t>* out) {
  const Core& c = C();
  const int left = c.latest.x - c.hot_x, top = c.latest.y - c.hot_y;
  const int x0 = std::max(left, 0), x1 = std::min(left + 16, kScreenWidth);
  const int y0 = std::max(top, 0), y1 = std::min(top + 16, kScreenHeight);
  if (x0 >= x1 || y0 >= y1) return {};
  for (int y = y0; y < y1; ++y) {
    const int row = y - top;
    for (int x = x0; x < x1; ++x) {
      uint16_t bit = uint16_t(0x8000u >> (x - left));
      uint8_t& p = (*out)[size_t(y) * kScreenWidth + x];
      uint8_t and_mask = (c.masks[row] & bit) ? 0x0F : 0x00;
      uint8_t xor_mask = (c.masks[16 + row] & bit) ? 0x0F : 0x00;
      p = uint8_t((p & and_mask) ^ xor_mask);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void PresentIfChanged() {
  Core& c = C();
  if (!(c.frame_dirty || c.pointer_dirty) || c.video_mode != kGraphicsMode) return;
  const size_t size = c.frame.size();
  // With the frame as it was, a pointer that moved changes only its old and new places:
  // the old one is put back from the frame and the new one drawn.
  const bool pointer_only = !c.frame_dirty && c.composed.size() == size;
  c.frame_dirty = c.pointer_dirty = false;
  const FrameRect old = c.pointer_at;
  if (pointer_only) {
    for (int y = old.y; y < old.y + old.h; ++y) {
      const size_t at = size_t(y) * kScreenWidth + size_t(old.x);
      std::memcpy(c.composed.data() + at, c.frame.data() + at, size_t(old.w));
    }
  } else if (c.composed.size() != size) {
    // The first time it is made as a copy, not zeroed first (BlankFrame).
    c.composed.assign(c.frame.data(), c.frame.data() + size);
  } else {
    CopyFrameBytes(c.composed.data(), c.frame.data(), size);
  }
  c.pointer_at = c.pointer_shown ? DrawPointer(&c.composed) : FrameRect{};
  if (!pointer_only) {
    c.backend->Present(c.composed.data(), c.palette);
    return;
  }
  const FrameRect part = Union(old, c.pointer_at);
  if (part.w == 0) return;
  c.backend->PresentPart(c.composed.data(), c.palette, part.x, part.y, part.w, part.h);
}

void TakeEvents() {
  Core& c = C();
  bool quit = false;
  for (const InputEvent& e : c.events) {
    switch (e.kind) {
      case InputEvent::Kind::kMouseMove: {
        int x = e.x, y = e.y;
        Clamp(&x, &y);
        if (x != c.latest.x || y != c.latest.y) {
          c.latest.x = x;
          c.latest.y = y;
          if (c.pointer_shown) c.pointer_dirty = true;
        }
        break;
      }
      case InputEvent::Kind::kMouseButton: {
        int x = e.x, y = e.y;
        Clamp(&x, &y);
        c.latest = {e.buttons & (kLeftButton | kRightButton), x, y};
        if (c.transitions.size() < kMouseQueueLimit) c.transitions.push_back(c.latest);
        if (c.pointer_shown) c.pointer_dirty = true;
        break;
      }
      case InputEvent::Kind::kKey:
        if (c.keys.size() + 2 > kKeyBufferLimit) break;
        c.keys.push_back(e.ch);
        if (e.ch == 0) c.keys.push_back(e.scan);
        break;
      case InputEvent::Kind::kQuit:
        quit = true;
        break;
      case InputEvent::Kind::kCommand:
        if (c.command_handler && c.commands.size() < kKeyBufferLimit)
          c.commands.push_back(e.command);
        break;
    }
  }
  c.events.clear();
  if (quit) throw QuitRequested{};
}

void CheckSignals() {
  if (g_signalled) throw QuitRequested{};
}

}  // namespace

void Attach(Backend* backend) {
  Core& c = C();
  c = Core{};
  c.backend = backend;
  c.next_tick = backend->NowMs() + kTickMs;
  g_signalled = 0;
  ResetFiles();
  ResetScreenDescription();
}

Backend& CurrentBackend() {
  return *C().backend;
}

// ---- Display -------------------------------------------------------------------

uint8_t* Frame() {
  return C().frame.data();
}
void MarkFrameChanged() {
  C().frame_dirty = true;
}
const Palette& CurrentPalette() {
  return C().palette;
}

void SetPaletteEntry(int index, Rgb6 value) {
  if (index < 0 || index > 15) return;
  value.r &= 63;
  value.g &= 63;
  value.b &= 63;
  Core& c = C();
  if (c.palette[index] == value) return;
  c.palette[index] = value;
  c.frame_dirty = true;
}

bool StartVideo(std::string* error) {
  return C().backend->StartVideo(error);
}

bool SetVideoMode(int mode, std::string* error) {
  Core& c = C();
  if (mode == kGraphicsMode) {
    if (c.video_mode != kGraphicsMode) {
      if (!c.backend->OpenWindow(error)) return false;
      c.video_mode = kGraphicsMode;
    }
    // Setting a mode clears the screen.
    std::memset(c.frame.data(), 0, c.frame.size());
    c.frame_dirty = true;
    return true;
  }
  if (c.video_mode == kGraphicsMode) c.backend->CloseWindow();
  c.video_mode = kTextMode;
  c.pointer_shown = false;
  return true;
}

int VideoMode() {
  return C().video_mode;
}

// ---- The one wait --------------------------------------------------------------

namespace {

void ExpireStatus() {
  Core& c = C();
  if (c.status.empty() || c.backend->NowMs() < c.status_until) return;
  c.status.clear();
  c.backend->ShowStatus("");
}

// Commands run outside the event handling and never inside one another.
void RunCommands() {
  Core& c = C();
  if (c.running_command) return;
  c.running_command = true;
  struct Done {
    ~Done() { C().running_command = false; }
  } done;
  while (!c.commands.empty() && c.command_handler) {
    Command command = c.commands.front();
    c.commands.pop_front();
    c.command_handler(command);
  }
}

void WaitUntil(uint64_t deadline, bool pause) {
  Core& c = C();
  CheckSignals();
  PresentIfChanged();
  const uint64_t now = c.backend->NowMs();
  if (now >= c.next_tick) c.next_tick = now + kTickMs;
  // Input already taken but not yet read is read at the next pass. A program that read
  // some since the last wait is working through it (a press and its release that came
  // in together, as a scripted click gives them and a touchpad's tap may) and gets that
  // pass at once, rather than holding the release back a tick. One that leaves its input
  // unread waits for the tick, so no loop spins on it.
  const bool queued = !c.transitions.empty() || !c.keys.empty();
  const bool reading = std::exchange(c.read_since_wait, false);
  const bool ticking = c.latest.buttons != 0 || queued;
  // The pause slept; this pass only reads what it took in, so it costs no sleep of its own.
  const bool after_pause = std::exchange(c.paused_to_end, false) && !pause;
  uint64_t wake = queued && reading               ? now
                  : ticking && after_pause        ? now
                  : ticking                       ? c.next_tick
                  : c.backend->SleepsUntilInput() ? UINT64_MAX
                                                  : now + kLongestSleepMs;
  // A passing status goes when its time is up, not at whatever wakes the wait next.
  if (!c.status.empty()) wake = std::min(wake, c.status_until);
  const uint64_t until = std::min(deadline, wake);
  if (pause)
    c.backend->Pause(until, &c.events);
  else
    c.backend->WaitEvents(until, &c.events);
  TakeEvents();
  CheckSignals();
  PresentIfChanged();
  RunCommands();
  ExpireStatus();
}

}  // namespace

void WaitForEvent() {
  WaitUntil(UINT64_MAX, false);
}

uint64_t NowMs() {
  return C().backend->NowMs();
}

size_t LargestFreeBlock() {
  return C().backend->LargestFreeBlock();
}

void Delay(uint32_t ms) {
  uint64_t deadline = NowMs() + ms;
  bool paused = false;
  while (NowMs() < deadline) {
    WaitUntil(deadline, true);
    paused = true;
  }
  // Only a pause that slept stands for a tick (Delay(0) in a loop must not spin); the
  // ticks after it are counted from its end.
  Core& c = C();
  c.paused_to_end = paused;
  if (paused) c.next_tick = c.backend->NowMs() + kTickMs;
}

// ---- Commands ------------------------------------------------------------------

void SetCommandHandler(CommandHandler handler) {
  C().command_handler = handler;
  if (!handler) C().commands.clear();
}

void ShowStatus(const std::string& text, uint32_t ms) {
  Core& c = C();
  c.status = text;
  c.status_until = c.backend->NowMs() + ms;
  c.backend->ShowStatus(text);
}

const std::string& CurrentStatus() {
  return C().status;
}

namespace {

// Kept out of the core's state, which a new backend starts afresh: the name belongs to
// the edition, which start-up reads once.
std::string& NameInTitle() {
  static std::string name = "Promillelaskuri";
  return name;
}

}  // namespace

void SetProgramName(const std::string& name) {
  NameInTitle() = name;
  // An open window takes the new name at once, with the word it shows now.
  Core& c = C();
  if (c.backend) c.backend->ShowStatus(c.status_until > c.backend->NowMs() ? c.status : "");
}

const std::string& ProgramName() {
  return NameInTitle();
}

// ---- Mouse driver --------------------------------------------------------------

int MouseReset() {
  Core& c = C();
  if (!c.mouse_present) return 0;
  if (c.pointer_shown) c.pointer_dirty = true;
  c.pointer_shown = false;
  c.transitions.clear();
  c.latest = {0, kScreenWidth / 2, kScreenHeight / 2};
  c.reported = c.latest;
  return 0xFFFF;
}

void MouseShowPointer() {
  Core& c = C();
  if (!c.pointer_shown) c.pointer_dirty = true;
  c.pointer_shown = true;
}

void MouseHidePointer() {
  Core& c = C();
  if (c.pointer_shown) c.pointer_dirty = true;
  c.pointer_shown = false;
}

void MouseRead(int* buttons, int* x, int* y) {
  Core& c = C();
  if (!c.transitions.empty()) {
    // Every press and release keeps the place it happened at, even when the pointer was
    // moved since (a wait that puts the pointer back where it left it, say): a release
    // given a later place could fall outside its button. Moves that came after the change
    // are not lost either: they show on the next read.
    c.reported = c.transitions.front();
    c.transitions.pop_front();
    c.read_since_wait = true;
  } else {
    c.reported = c.latest;
  }
  *buttons = c.reported.buttons;
  *x = c.reported.x;
  *y = c.reported.y;
}

void MouseSetPosition(int x, int y) {
  Core& c = C();
  Clamp(&x, &y);
  // Put where the program last read it, the pointer already is, as far as the program
  // knows; it may well have moved on since, in input taken but not read yet or not even
  // taken. Moving it back would undo the user's move, and a click that follows at once
  // (a scripted one, or a quick hand) would land on the old place.
  if (x == c.reported.x && y == c.reported.y) return;
  c.latest.x = x;
  c.latest.y = y;
  if (c.pointer_shown) c.pointer_dirty = true;
  if (c.video_mode == kGraphicsMode) c.backend->WarpPointer(x, y);
}

void MouseDefineGraphicsPointer(int hot_x, int hot_y, const uint16_t masks[32]) {
  Core& c = C();
  c.hot_x = hot_x;
  c.hot_y = hot_y;
  std::copy(masks, masks + 32, c.masks);
  if (c.pointer_shown) c.pointer_dirty = true;
}

void SetMousePresent(bool present) {
  C().mouse_present = present;
}

// ---- Keyboard ------------------------------------------------------------------

bool KeyPressed() {
  return !C().keys.empty();
}

uint8_t ReadKey() {
  Core& c = C();
  while (c.keys.empty()) WaitForEvent();
  uint8_t k = c.keys.front();
  c.keys.pop_front();
  c.read_since_wait = true;
  return k;
}

// ---- Tone ----------------------------------------------------------------------

void Sound(int hz) {
  C().backend->StartTone(hz);
}
void NoSound() {
  C().backend->StopTone();
}

// ---- Text screen ---------------------------------------------------------------

void ConsoleWrite(std::string_view text) {
  C().backend->WriteConsole(text);
}

void ConsoleWriteLine(std::string_view text) {
  // In two writes rather than one joined text: a line must still come out when no
  // memory is left.
  C().backend->WriteConsole(text);
  C().backend->WriteConsole("\n");
}

void ConsoleClear() {
  C().backend->ClearConsole();
}

// ---- Process -------------------------------------------------------------------

std::string ProgramFilePath(const char* argv0) {
  if (!OverriddenPath().empty()) return OverriddenPath();
  // The link's target may be longer than PATH_MAX: grow until it fits.
  std::string target(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", target.data(), target.size());
    if (n <= 0) break;
    if (size_t(n) < target.size()) {
      target.resize(size_t(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
  const char* path_list = std::getenv("PATH");
  // Without PATH the shell searches a default list of its own.
  std::string found = ProgramFileFromArgument(argv0, path_list ? path_list : "/bin:/usr/bin");
  return found.empty() && argv0 ? std::string(argv0) : found;
}

std::string ProgramFileFromArgument(const char* argv0, const char* path_list) {
  if (!argv0 || !*argv0) return {};
  // Links resolved where the file is there to resolve them; its text cleaned otherwise.
  auto full = [](const std::string& p) {
    char* resolved = ::realpath(p.c_str(), nullptr);
    if (!resolved) return AbsolutePath(p);
    std::string out = resolved;
    std::free(resolved);
    return out;
  };
  const std::string name = argv0;
  if (name.find('/') != std::string::npos) return full(name);
  // As the shell found it: the first folder of the list that holds an executable regular
  // file of that name.
  std::string_view list = path_list ? path_list : "";
  for (;;) {
    size_t colon = list.find(':');
    std::string folder(list.substr(0, colon));
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return full(candidate);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return {};
}

void OverrideProgramFilePath(std::string path) {
  OverriddenPath() = std::move(path);
}

// By hand rather than with std::filesystem, which would be a tenth of the browser
// edition's download for these few lines.
std::string AbsolutePath(std::string_view path) {
  std::string joined;
  if (path.empty() || path.front() != '/') {
    // getcwd with a growing buffer: the current folder may be deeper than PATH_MAX.
    std::string cwd(256, '\0');
    bool named = false;
    while (!(named = ::getcwd(cwd.data(), cwd.size()) != nullptr) && errno == ERANGE)
      cwd.resize(cwd.size() * 2);
    if (named) joined = std::string(cwd.c_str()) + '/';
  }
  joined += path;
  const bool absolute = !joined.empty() && joined.front() == '/';
  std::vector<std::string_view> parts;  // views into joined
  for (size_t start = 0; start <= joined.size();) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string_view part(joined.data() + start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);  // above a relative start: kept, as the system will read it
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (std::string_view part : parts) {
    if (!out.empty() || absolute) out += '/';
    out += part;
  }
  if (out.empty()) out = absolute ? "/" : ".";
  return out;
}

namespace {

// Every signal whose default action ends the process, besides SIGKILL: those that only end
// it, and those that also dump core. The real-time ones are added at run time, since the
// C library keeps the first few of them for itself.
constexpr int kStopSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM,
                                SIGUSR1,   SIGUSR2, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF,
                                SIGIO,     SIGPWR,  SIGSTKFLT};
// The signals a fault of our own raises. Sent from outside they are a stop like the rest.
constexpr int kFaultSignals[] = {SIGABRT, SIGTRAP, SIGSYS, SIGBUS, SIGSEGV, SIGFPE, SIGILL};

bool IsFaultSignal(int sig) {
  for (int f : kFaultSignals)
    if (f == sig) return true;
  return false;
}

// A stack of its own for the fault handler, so that a stack that ran over still gets its
// files removed.
alignas(16) char g_fault_stack[64 * 1024];

// A fault signal: sent by another process (kill, sigqueue, tgkill) it asks us to stop
// like SIGTERM; raised by our own fault, or by ourselves (abort), the program cannot go
// on, so its temporary files go here, with system calls only, and the signal then ends
// the process with its default action. No core file follows: the limit is 0 from the
// start.
void OnFault(int sig, siginfo_t* info, void*) {
  const bool sent = info &&
                    (info->si_code == SI_USER || info->si_code == SI_QUEUE ||
                     info->si_code == SI_TKILL) &&
                    info->si_pid != ::getpid();
  if (sent) {
    OnSignal(sig);
    return;
  }
  RemoveTemporaryFilesInCrash();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // A fault comes back as the instruction runs again; a raised one needs raising again.
  ::raise(sig);
  ::_exit(128 + sig);
}

// A write of ours to a pipe nobody reads raises SIGPIPE with our own process as its
// sender; the write fails with EPIPE all the same, and that is all it means. A library
// writing to a closed standard error must not end the program as if asked to stop; only a
// SIGPIPE another process sends does.
void OnPipe(int sig, siginfo_t* info, void*) {
  if (info && info->si_code == SI_USER && info->si_pid == ::getpid()) return;
  OnSignal(sig);
}

std::vector<int> HandledSignals() {
  std::vector<int> all(std::begin(kStopSignals), std::end(kStopSignals));
  all.insert(all.end(), std::begin(kFaultSignals), std::end(kFaultSignals));
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) all.push_back(sig);
  return all;
}

}  // namespace

void InstallSignalHandlers() {
  // Made before any handler can run; never blocking, so the handler never waits on it,
  // and closed on exec, so no program started from here holds it.
  if (g_wake_pipe[0] < 0 && ::pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  // No end of ours leaves a core file: an end asked for is no crash, a crash has had its
  // files removed, and the working folder where a core would land is the user's.
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  stack_t alternate{};
  alternate.ss_sp = g_fault_stack;
  alternate.ss_size = sizeof g_fault_stack;
  ::sigaltstack(&alternate, nullptr);
  const std::vector<int> handled = HandledSignals();
  for (int sig : handled) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) != 0) continue;
    // nohup, or a shell's background job: the one who started us asked for it ignored.
    if (now.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    sigemptyset(&act.sa_mask);
    for (int other : handled) sigaddset(&act.sa_mask, other);
    if (IsFaultSignal(sig)) {
      act.sa_sigaction = OnFault;
      act.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
      // A fault in the handler itself must still end the process, not wait for it.
      for (int f : kFaultSignals) sigdelset(&act.sa_mask, f);
    } else if (sig == SIGPIPE) {
      act.sa_sigaction = OnPipe;
      act.sa_flags = SA_SIGINFO | SA_RESTART;
    } else {
      act.sa_handler = OnSignal;
      // Reads and writes go on after the signal; the next wait sees it.
      act.sa_flags = SA_RESTART;
    }
    ::sigaction(sig, &act, nullptr);
  }
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] { RemoveTemporaryFiles(); });
  }
}

int SignalWakeFd() {
  return g_wake_pipe[0];
}

bool StopSignalReceived() {
  return g_signalled != 0;
}

int FinishProcess(int exit_code) {
  RemoveTemporaryFiles();
  const int sig = g_signalled;
  if (sig == 0) return exit_code;
  // The handler only put off what the signal asks for until the files were gone; now the
  // parent learns, as from any process the signal ends, which signal it was.
  // SIGQUIT, SIGXCPU and SIGXFSZ also dump core by default, into the working folder where
  // the pattern is a plain name: an end asked for is no crash, and that folder is the
  // user's. The status still says which signal it was.
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  std::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  // Not reached while the default action ends the process; a shell's code for it if not.
  ::_exit(128 + sig);
}

void WriteStandardError(std::string_view text) {
  // A write to a pipe nobody reads raises SIGPIPE in the writing thread: hold it back
  // while we write and take away the one our write raised, so that only a SIGPIPE sent
  // from outside asks the program to stop.
  sigset_t pipe_only, before;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  const bool blocked = pthread_sigmask(SIG_BLOCK, &pipe_only, &before) == 0;
  const bool was_pending =
      blocked && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  // errno cleared first: a write that takes nothing sets none, and must not read as EPIPE.
  errno = 0;
  const bool broken = !WriteAll(STDERR_FILENO, text.data(), text.size()) && errno == EPIPE;
  if (blocked) {
    if (broken && !was_pending) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
}

}  // namespace bacsim::platform
