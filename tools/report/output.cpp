// Whole-file writes and the curve's text.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "evaluate.h"
#include "imaging/edition.h"
#include "platform/files.h"
#include "wording.h"

namespace bacsim::report {
namespace {

std::string CsvField(const std::string& s, char separator) {
  if (s.find_first_of(std::string(1, separator) + "\"\n\r") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
  if (path == "-") {
    if (platform::WriteAll(STDOUT_FILENO, data.data(), data.size())) return true;
    *error = std::string("standard output: ") + std::strerror(errno);
    return false;
  }
  std::filesystem::path target(path);
  std::string dir = target.parent_path().empty() ? "." : target.parent_path().string();
  std::string temp = dir + "/." + target.filename().string() + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; a report is for sharing, as any new file would be.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  bool ok = platform::WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(name.data(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(name.data());
    *error = path + ": " + std::strerror(saved);
  }
  return ok;
}

std::string CurveCsv(const std::vector<CsvCurve>& curves) {
  // A spreadsheet reads a decimal comma only between semicolons, and an English one
  // expects commas between decimal points.
  const char separator = edition::DecimalSign() == ',' ? ';' : ',';
  std::string out = edition::Tr("kello");
  for (const CsvCurve& c : curves) out += separator + CsvField(c.name, separator);
  out += "\n";
  for (int k = 0; k < kCurveSteps; ++k) {
    int minutes = 16 * 60 + k * kStepMinutes;
    char t[8];
    std::snprintf(t, sizeof t, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    out += t;
    for (const CsvCurve& c : curves)
      out += separator + (k <= c.lastComputed ? DecimalText((*c.level)[size_t(k)], 4) : "");
    out += "\n";
  }
  return out;
}

}  // namespace bacsim::report
