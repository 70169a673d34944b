// Starting another program and talking to it: a folder held open, a child process owned
// by its handle, and one bounded exchange (our text on its input, its output read back).
// Nothing here hands out a bare descriptor or process number; what a handle holds goes
// with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace bacsim::platform {

// A folder held open, so that a program in it is found and started by its name there,
// however long the folder's path and whatever happens to that path meanwhile.
class Folder {
 public:
  Folder() = default;
  explicit operator bool() const { return static_cast<bool>(fd_); }
  // Whether name in the folder is a file we may run; false with the system's error.
  bool HasProgram(const std::string& name, int* error) const;

 private:
  friend Folder OpenFolder(const std::string& path, int* error);
  friend class ChildProcess;
  OwnedFd fd_;
};

// The folder at path (taken one component at a time when the path is longer than the
// system takes at once); an empty handle with the system's error when it cannot be opened.
Folder OpenFolder(const std::string& path, int* error);

// What the exchange with a program came to.
enum class ToolOutcome {
  kFinished,        // it ended by itself; exit_code says how
  kNotAvailable,    // this system starts no programs (the browser)
  kCannotStart,     // error says why
  kTimedOut,        // not done within the time limit: stopped
  kOutputTooLarge,  // wrote more than the output limit: stopped
  kBrokenExchange,  // reading or writing its pipes failed; error says why
};

struct ToolResult {
  ToolOutcome outcome = ToolOutcome::kCannotStart;
  int exit_code = -1;  // kFinished: its exit code, or -1 when a signal ended it
  int error = 0;       // the system's error number, where there is one
  std::vector<uint8_t> output;
};

struct ToolLimits {
  uint32_t time_limit_ms = 30000;  // the whole exchange, from start to end
  size_t output_limit = 8u << 20;  // bytes
  // Between asking a stopped program to end (SIGTERM) and making it (SIGKILL).
  uint32_t grace_ms = 2000;
};

// Runs name in folder with args (args[0] is the name it sees as its own), input on its
// standard input, its standard output collected; its standard error is ours, and no other
// descriptor of ours reaches it. It runs in a process group of its own, and whatever is
// left of that group when the exchange ends is stopped: SIGTERM, then SIGKILL after the
// grace. The waiting goes through the platform's wait, so the window stays alive meanwhile;
// a stop signal ends it at once with QuitRequested, the program's group killed on the way.
ToolResult RunTool(const Folder& folder, const std::string& name,
                   const std::vector<std::string>& args, std::string_view input,
                   const ToolLimits& limits = {});

}  // namespace bacsim::platform
