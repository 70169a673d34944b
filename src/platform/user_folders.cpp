// The user's folders, read from the environment and user-dirs.dirs without blocking.
#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"

namespace bacsim::platform {
namespace {

// Far more than any user-dirs.dirs holds (a few hundred bytes); what lies beyond is no
// setting a desktop wrote.
constexpr size_t kUserDirsLimit = 64 * 1024;

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  struct passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
}

// XDG_PICTURES_DIR="$HOME/Kuvat" or an absolute path, in double quotes, as the user-dirs
// format has it; anything else (other variables, relative paths) is not guessed at.
std::string UserDirFromUserDirs(const std::string& config_base, const std::string& home,
                                const std::string& variable) {
  if (config_base.empty()) return "";
  const std::string key = variable + "=";
  std::string text;
  int error = 0;
  if (!ReadFileStart(config_base + "/user-dirs.dirs", kUserDirsLimit, &text, &error)) return "";
  std::string found;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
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
  return found;
}

std::string UserFolder(const std::string& variable, const std::string& fallback) {
  const char* env = std::getenv(variable.c_str());
  if (env && env[0] == '/' && IsFolder(env)) return env;
  std::string home = HomeFolder();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = config && config[0] == '/' ? config : home.empty() ? "" : home + "/.config";
  std::string configured = UserDirFromUserDirs(base, home, variable);
  if (IsFolder(configured)) return configured;
  if (!home.empty() && IsFolder(home + "/" + fallback)) return home + "/" + fallback;
  return ".";
}

std::string PicturesFolder() {
  return UserFolder("XDG_PICTURES_DIR", "Pictures");
}

std::string DocumentsFolder() {
  return UserFolder("XDG_DOCUMENTS_DIR", "Documents");
}

}  // namespace bacsim::platform
