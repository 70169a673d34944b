// The services the program calls in place of the PC's BIOS, mouse driver, keyboard,
// speaker and text screen. Plain functions over one set of state; the attached
// backend only converts and presents what is here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/files.h"

namespace bacsim::platform {

// Ends the program from anywhere with an exit code; main catches it, tears down and
// removes temporary files.
struct ProgramExit {
  int code;
};
// Thrown out of WaitForEvent when the window is closed or SIGINT/SIGTERM arrived: the
// program quits as from the quit screen, with exit code 0.
struct QuitRequested {};

// Attaches the backend every service uses and puts all state back to that of a new
// process (text mode, black palette, empty key buffer, no mouse buttons down).
void Attach(Backend* backend);
Backend& CurrentBackend();

// ---- Display -------------------------------------------------------------------
inline constexpr int kTextMode = 0x03;
inline constexpr int kGraphicsMode = 0x12;

// The frame: kScreenWidth × kScreenHeight colour indices (0..15), row major. Whoever
// writes into it calls MarkFrameChanged so the next wait presents it.
uint8_t* Frame();
void MarkFrameChanged();
const Palette& CurrentPalette();
void SetPaletteEntry(int index, Rgb6 value);

// The video system; false with the backend's reason.
bool StartVideo(std::string* error);
// BIOS video mode: kGraphicsMode shows the window, kTextMode hides it.
bool SetVideoMode(int mode, std::string* error);
int VideoMode();  // INT 10h function 0Fh

// ---- The one wait --------------------------------------------------------------
// Pumps events, presents what changed of the frame, and sleeps until the next event (or
// the next frame tick while a mouse button is held or input waits to be read). Every
// poll, pause and wait of the program goes through here.
void WaitForEvent();
uint64_t NowMs();
// The backend's free memory for a saved region (Backend::LargestFreeBlock).
size_t LargestFreeBlock();
// Waits ms milliseconds through WaitForEvent; input that arrives meanwhile is kept.
void Delay(uint32_t ms);

// ---- Commands -------------------------------------------------------------------
// The program's answer to a Command. It runs after the wait has taken its events, never
// in the middle of them, and one at a time: a command that arrives while one runs waits
// its turn. It may wait itself (through Delay); a screen is never drawn by it.
using CommandHandler = void (*)(Command);
void SetCommandHandler(CommandHandler handler);
// Shows text in the window's title for ms milliseconds.
void ShowStatus(const std::string& text, uint32_t ms);
const std::string& CurrentStatus();
// The program's name, which leads the window's title: the edition's own name for it
// ("Promillelaskuri" until start-up has read the library).
void SetProgramName(const std::string& name);
const std::string& ProgramName();

// ---- Mouse driver (INT 33h) ----------------------------------------------------
// Service 00h: resets the driver (pointer hidden, at the screen's centre); returns a
// non-zero status when a mouse is there.
int MouseReset();
void MouseShowPointer();  // 01h
void MouseHidePointer();  // 02h
// 03h: the button state passes through every press and release in order, one per
// read, so a click that came and went between two reads is still seen.
void MouseRead(int* buttons, int* x, int* y);
void MouseSetPosition(int x, int y);  // 04h
// 09h: 16 screen-mask words then 16 pointer-mask words, most significant bit leftmost.
void MouseDefineGraphicsPointer(int hot_x, int hot_y, const uint16_t masks[32]);
// Whether a mouse is there at all (headless tests can take it away).
void SetMousePresent(bool present);

// ---- Keyboard ------------------------------------------------------------------
bool KeyPressed();
// Waits for a key through WaitForEvent. An extended key gives 0, then its scan code on
// the next call.
uint8_t ReadKey();

// ---- Tone ----------------------------------------------------------------------
void Sound(int hz);
void NoSound();

// ---- Text screen (standard error) ----------------------------------------------
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);
void ConsoleClear();

// ---- Process -------------------------------------------------------------------
// The running program's own file: /proc/self/exe, argv0 only as a fall-back.
std::string ProgramFilePath(const char* argv0);
// The program's file as the shell found it from argument 0, for a system without /proc:
// a name with a slash is taken from the current folder, a bare name is looked for in
// the folders of path_list (as PATH: an empty entry is the current folder). Empty when
// no executable file is found.
std::string ProgramFileFromArgument(const char* argv0, const char* path_list);
// The path made absolute against the current folder and cleaned of ".", ".." and doubled
// separators by its text alone, following no link. Under a current folder too deep for
// the system to name, the path stays relative (cleaned the same way).
std::string AbsolutePath(std::string_view path);
// Tests point the program at a directory of their own.
void OverrideProgramFilePath(std::string path);

// The signals that would end the process by default (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
// SIGPWR, SIGSTKFLT and every real-time signal) become a QuitRequested at the next wait,
// so the program ends as from the quit screen and its temporary files go. So do the fault
// signals (SIGABRT, SIGTRAP, SIGSYS, SIGBUS, SIGSEGV, SIGFPE, SIGILL) when another process
// sends them; raised by a fault or an abort of our own, they remove the temporary files
// from the handler and end the process by that signal at once. No end leaves a core file.
// A signal the program was started with ignored stays ignored.
void InstallSignalHandlers();
// A descriptor that becomes readable (one byte per stop signal; non-blocking) when a stop
// signal arrives, so that a backend sleeping in its wait can wake for it without waking
// on a timer. -1 before InstallSignalHandlers. The core still decides at the wait what
// the signal does; a backend only drains the bytes.
int SignalWakeFd();
// Whether a stop signal has come since Attach (the next wait ends the run for it).
bool StopSignalReceived();
// The very end of a program's process: removes the temporary files, then returns exit_code
// for main to return, or, when a signal asked the program to stop, ends the process by
// that signal (its default action, without a core file), so the parent sees it ended by
// it. A signal wins over exit_code however the run ended: unhandled, it would have ended
// the process on the spot. Only a program's main calls it; a test running the program's
// flow in its own process does not.
int FinishProcess(int exit_code);

// Writes to standard error and never ends the program over it: a closed pipe or a full
// disk loses the text, nothing more. Takes no memory, so it serves when none is left.
void WriteStandardError(std::string_view text);

}  // namespace bacsim::platform
