// The services the program calls in place of the PC's BIOS, mouse driver, keyboard,
// speaker and text screen. Plain functions over one set of state; the attached
// backend only converts and presents what is here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/backend.h"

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
// Tests point the program at a directory of their own.
void OverrideProgramFilePath(std::string path);

// Files that must not outlive the process, however it ends.
void RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);
void RemoveTemporaryFiles();
// SIGINT and SIGTERM become a QuitRequested at the next wait.
void InstallSignalHandlers();

}  // namespace bacsim::platform
