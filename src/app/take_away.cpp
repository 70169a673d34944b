// Saving the screen and the result's handout. The picture is the frame as it stands; the
// handout comes from bacsim-report beside the program's own file, run with an argument
// list (no shell), the result's text on its standard input and the PDF on its output.
#include "app/take_away.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "imaging/edition.h"
#include "imaging/png.h"
#include "person/person.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "sim/model.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"

extern char** environ;

namespace bacsim {
namespace {

constexpr uint32_t kStatusMs = 5000;
constexpr auto kReportTimeLimit = std::chrono::seconds(30);
constexpr int kLookMs = 10;

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Home() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  struct passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
}

// XDG_PICTURES_DIR="$HOME/Kuvat" or an absolute path, in double quotes, as the user-dirs
// format has it; anything else (other variables, relative paths) is not guessed at.
std::string FromUserDirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = config && config[0] == '/' ? config : home.empty() ? "" : home + "/.config";
  if (base.empty()) return "";
  // Read with stdio: an iostream here would bring the whole locale machinery into the
  // browser edition's download.
  std::FILE* file = std::fopen((base + "/user-dirs.dirs").c_str(), "r");
  if (!file) return "";
  std::string line, found;
  auto next_line = [&] {
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') line += char(c);
    return c != EOF || !line.empty();
  };
  while (next_line()) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
    std::string value = line.substr(start + 17);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::string path;
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) {
        path += value[++i];
      } else if (value[i] == '"' || (value[i] == '$' && i != 0)) {
        ok = false;
      } else {
        path += value[i];
      }
    }
    if (ok && path.rfind("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/') && !home.empty())
      path = home + path.substr(5);
    if (!ok || path.empty() || path[0] != '/') continue;
    found = path;  // the last line that says it wins, as the shell reading it would have it
  }
  std::fclose(file);
  return found;
}

// The title names the folder the user can find: "./" means nothing to someone who did not
// choose the working folder (the launcher's is a private one).
std::string ShortPath(std::string path) {
  if (path.rfind("./", 0) == 0) {
    std::error_code failed;
    std::filesystem::path here = std::filesystem::current_path(failed);
    if (!failed) path = (here / path.substr(2)).string();
  }
  std::string home = Home();
  if (!home.empty() && path.rfind(home + "/", 0) == 0) return "~" + path.substr(home.size());
  return path;
}

// The reasons a user can act on, in the edition's words; any other as the system says it.
std::string SystemError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return edition::Tr("ei lupaa kirjoittaa kansioon");
    case ENOSPC:
    case EDQUOT:
      return edition::Tr("levy on täynnä");
    case EROFS:
      return edition::Tr("levylle ei voi kirjoittaa");
    case ENOENT:
    case ENOTDIR:
      return edition::Tr("kansiota ei ole");
    default:
      return std::strerror(error);
  }
}

void Say(const std::string& text) {
  platform::ShowStatus(text, kStatusMs);
}

std::string Number(double v) {
  return std::to_string(int(v + 0.5));
}

std::string PersonLines() {
  return std::string("sukupuoli ") + (SexCode == 1 ? "mies" : "nainen") + "\npituus " +
         Number(Height) + "\npaino " + Number(Weight) + "\n";
}

// The report tool, its input written and its output read; a child that outlives the wait
// (the window closed meanwhile) is stopped and reaped.
class ReportRun {
 public:
  ~ReportRun() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }

  bool Run(const std::string& tool, const std::string& text, std::vector<uint8_t>* pdf,
           std::string* error) {
    int to_child[2], from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0) return Fail(error, "pipe");
    in_ = to_child[1];
    int child_in = to_child[0];
    if (::pipe2(from_child, O_CLOEXEC) != 0) {
      ::close(child_in);
      return Fail(error, "pipe");
    }
    out_ = from_child[0];
    int child_out = from_child[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, child_out, STDOUT_FILENO);
    // The tool gets the signals' usual meaning back, whatever the program ignores.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    std::string pdf_arg = "--pdf", dash = "-";
    char* argv[] = {const_cast<char*>(tool.c_str()), pdf_arg.data(), dash.data(), dash.data(),
                    nullptr};
    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, tool.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(child_in);
    ::close(child_out);
    if (spawned != 0) {
      errno = spawned;
      return Fail(error, tool);
    }
    pid_ = pid;

    // The text is small next to a pipe's buffer, and the tool reads all of it first.
    bool written = platform::WriteAll(in_, text.data(), text.size());
    ::close(in_);
    in_ = -1;
    if (!written) return Fail(error, "bacsim-report");

    const auto give_up = std::chrono::steady_clock::now() + kReportTimeLimit;
    uint8_t buffer[65536];
    for (;;) {
      if (std::chrono::steady_clock::now() > give_up) {
        *error = edition::Tr("bacsim-report ei saanut monistetta valmiiksi");
        return false;
      }
      // A look at the pipe between turns of the platform's wait, which does the waiting,
      // so the window stays alive and input is kept while the tool works.
      pollfd p{out_, POLLIN, 0};
      int ready = ::poll(&p, 1, 0);
      if (ready < 0 && errno != EINTR) return Fail(error, "poll");
      if (ready <= 0) {
        platform::Delay(kLookMs);
        continue;
      }
      ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(error, "bacsim-report");
      if (n == 0) break;
      pdf->insert(pdf->end(), buffer, buffer + n);
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || pdf->empty()) {
      *error = edition::Tr("bacsim-report ei onnistunut");
      return false;
    }
    return true;
  }

 private:
  static bool Fail(std::string* error, const std::string& what) {
    *error = what + ": " + SystemError(errno);
    return false;
  }
  int in_ = -1, out_ = -1;
  pid_t pid_ = 0;
};

void SaveScreen() {
  std::vector<uint8_t> data =
      png::EncodeIndexed(platform::Frame(), platform::kScreenWidth, platform::kScreenHeight,
                         png::Widen(platform::CurrentPalette()));
  std::string error;
  std::string path = SaveNewFile(PicturesFolder(), TimeStampedStem(), ".png", data, &error);
  Say(path.empty() ? edition::TrFormat("kuvaa ei voitu tallentaa: %s", error.c_str())
                   : edition::TrFormat("kuva tallennettu: %s", ShortPath(path).c_str()));
}

void PrintResult() {
  const ScreenStack& stack = TheScreenStack;
  std::string top =
      stack.top >= 0 && stack.top < kScreenSlots ? stack.slots[size_t(stack.top)].name : "";
  std::string text;
  if (top == kResultScreen.picture || top == kResultScreen.alternatePicture)
    text = EveningReportText();
  else if (top == kWeekResultScreen.picture)
    text = WeekReportText();
  else
    return Say(edition::Tr("Ctrl+P tekee monisteen tulosnäytöstä"));

  std::string program = platform::ProgramFilePath("");
  std::string tool = std::filesystem::path(program).parent_path().string() + "/bacsim-report";
  if (::access(tool.c_str(), X_OK) != 0)
    return Say(edition::Tr("bacsim-report puuttuu ohjelman vierestä"));
  // A tool that dies early must not take the program with it.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<uint8_t> pdf;
  std::string error;
  {
    ReportRun run;
    if (!run.Run(tool, text, &pdf, &error))
      return Say(edition::TrFormat("monistetta ei voitu tehdä: %s", error.c_str()));
  }
  std::string path = SaveNewFile(PicturesFolder(), TimeStampedStem(), ".pdf", pdf, &error);
  Say(path.empty() ? edition::TrFormat("monistetta ei voitu tallentaa: %s", error.c_str())
                   : edition::TrFormat("moniste tallennettu: %s", ShortPath(path).c_str()));
}

}  // namespace

std::string PicturesFolder() {
  const char* env = std::getenv("XDG_PICTURES_DIR");
  if (env && env[0] == '/' && IsFolder(env)) return env;
  std::string home = Home();
  std::string configured = FromUserDirs(home);
  if (IsFolder(configured)) return configured;
  if (!home.empty() && IsFolder(home + "/Pictures")) return home + "/Pictures";
  return ".";
}

std::string TimeStampedStem() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stem[64];
  std::strftime(stem, sizeof stem, "bacsim-%Y-%m-%d-%H%M%S", &local);
  return stem;
}

std::string SaveNewFile(const std::string& dir, const std::string& stem, const std::string& ext,
                        const std::vector<uint8_t>& data, std::string* error) {
  for (int n = 1; n <= 99; ++n) {
    std::string path = dir + "/" + stem + (n > 1 ? "-" + std::to_string(n) : "") + ext;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *error = SystemError(errno);
      return "";
    }
    bool ok = platform::WriteAll(fd, data.data(), data.size());
    int saved = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      saved = errno;
    }
    if (!ok) {
      // Half a file is no picture: it goes.
      ::unlink(path.c_str());
      *error = SystemError(saved);
      return "";
    }
    return path;
  }
  *error = edition::Tr("jokainen nimi on jo käytössä");
  return "";
}

std::string EveningReportText() {
  static const char* const kRows[3] = {"olut", "viini", "väkevä"};
  std::string text = "ilta\n" + PersonLines();
  for (int kind = 1; kind <= 3; ++kind) {
    text += kRows[kind - 1];
    for (int c = 1; c <= 10; ++c) text += " " + Number(DrinkGrid[kind][c]);
    text += "\n";
  }
  if (SlowdownSet > 0 && SlowdownColumn >= 1 && SlowdownColumn <= 10)
    text += "ateria " + std::to_string((15 + SlowdownColumn) % 24) +
            (SlowdownHalfHour ? ".30" : ".00") + "\n";
  return text;
}

std::string WeekReportText() {
  static const char* const kRows[kDrinkKinds] = {"olut",        "tuoppi",     "lonkero",
                                                 "viinilasi",   "viinipullo", "väkeväviini",
                                                 "viinaryyppy", "viinapullo"};
  std::string text = "viikko\n" + PersonLines();
  for (int kind = 1; kind <= kDrinkKinds; ++kind) {
    text += kRows[kind - 1];
    for (int d = 1; d <= kWeekDays; ++d) text += " " + Number(WeekDiary[kind][d]);
    text += "\n";
  }
  return text;
}

void TakeAway(platform::Command command) {
  switch (command) {
    case platform::Command::kSaveScreen:
      SaveScreen();
      break;
    case platform::Command::kPrintResult:
      PrintResult();
      break;
    case platform::Command::kNone:
      break;
  }
}

}  // namespace bacsim
