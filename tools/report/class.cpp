// The class's files and its summary table.
#include "class.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "imaging/edition.h"
#include "output.h"
#include "wording.h"

namespace bacsim::report {
namespace {

using edition::Tr;
using edition::TrFormat;

// A path without a slash is its own name; one ending in a slash gives an empty name.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The size test is strict, so a name that is nothing but the ending does not count. Case matters:
// "anna.txt" is taken, "ANNA.TXT" is not.
bool Taken(const std::string& name) {
  auto ends = [&](const std::string& tail) {
    return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  return name[0] != '.' && (ends(".bacsim") || ends(".txt"));
}

// A time of the table: "17.45", marked when it falls on the next day.
std::string TimeCell(int step) {
  bool nextDay = false;
  std::string time = StepTime(step, &nextDay);
  return nextDay ? TrFormat("%s seur. pv", time.c_str()) : time;
}

// The order of the tests matters: below is dereferenced only after the last one has found it set.
// A line that was never reached shows a dash even when the calculation stopped early.
std::string LineCell(const Crossing& c, bool stopped) {
  if (!c.reached) return "–";
  if (stopped) return Tr("ei laskettu");
  if (!c.below) return Tr("yli vuorokauden");
  return TimeCell(*c.below);
}

}  // namespace

// Walks the name one character at a time: the lead byte gives the length, the following bytes are
// checked, and the code point is rebuilt to refuse forbidden values.
std::string ShownName(const std::string& name) {
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(name.data());
  const size_t n = name.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    // Length 0 marks a byte that cannot begin a character, such as a stray continuation byte
    // 0x80–0xBF.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool valid = length > 0 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k) valid = (s[i + k] & 0xC0) == 0x80;
    if (valid && length > 1) {
      // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
      uint32_t cp = c & (0x7F >> length);
      // Each continuation byte adds six bits: C3 A4 starts as 3 and becomes 3 · 64 + 0x24 = 0xE4,
      // "ä".
      for (size_t k = 1; k < length; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
      // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
      // below 0x80, and is refused.
      const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      valid = cp >= least[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    // A zero byte is valid UTF-8 but is replaced as well.
    if (valid && c != 0) {
      out.append(name, i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a good character right after a bad byte survives: E4 61
      // becomes U+FFFD and "a".
      ++i;
    }
  }
  return out;
}

// Walks both names in step, comparing digit runs as whole numbers and everything else byte by
// byte. Two names tie only when they are identical.
bool NameBefore(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = std::isdigit(static_cast<unsigned char>(a[i])),
               db = std::isdigit(static_cast<unsigned char>(b[j]));
    if (da && db) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      // Leading zeros do not count; of equal numbers the shorter run comes first.
      size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Without leading zeros the longer run is the larger number, so "2" precedes "10". Nothing
      // is converted to an integer, so a run of any length cannot overflow.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      int c = a.compare(si, ei - si, b, sj, ej - sj);
      if (c != 0) return c < 0;
      // Equal numbers written differently still need an order: "7" comes before "07".
      if (ei - i != ej - j) return ei - i < ej - j;
      i = ei;
      j = ej;
      continue;
    }
    // Compared unsigned, so the bytes of non-ASCII letters sort after ASCII whatever the sign of
    // char.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // At least one name is used up here, and the one with nothing left comes first. Identical names
  // give false, as the sort requires.
  return a.size() - i < b.size() - j;
}

bool ClassFiles(const std::vector<std::string>& arguments, std::vector<std::string>* files,
                std::string* error) {
  namespace fs = std::filesystem;
  // Whatever the caller had in the list is dropped; after a failure it may hold part of the files.
  files->clear();
  for (const std::string& argument : arguments) {
    std::error_code ec;
    // A link to a folder counts as the folder; anything else is read as a file later,
    // where a FIFO or a device is refused without waiting.
    if (!fs::is_directory(argument, ec)) {
      // A path that does not exist lands here too, since is_directory then answers false instead
      // of throwing.
      files->push_back(argument);
    } else {
      fs::directory_iterator it(argument, ec), end;
      if (ec) {
        *error = argument + ": " + ec.message();
        return false;
      }
      size_t found = 0;
      for (; it != end; it.increment(ec)) {
        if (ec) {
          *error = argument + ": " + ec.message();
          return false;
        }
        const std::string name = it->path().filename().string();
        if (!Taken(name)) continue;
        files->push_back((fs::path(argument) / name).string());
        ++found;
        // One file over the limit is enough for the check below to fail, so a huge folder is not
        // read to its end.
        if (files->size() > kMaxClassFiles) break;
      }
      // Counted for each folder: one without suitable files fails the call even if other arguments
      // gave some.
      if (found == 0) {
        *error = argument + ": no *.bacsim or *.txt files in the folder";
        return false;
      }
    }
    if (files->size() > kMaxClassFiles) {
      *error = "more than " + std::to_string(kMaxClassFiles) + " files for one class";
      return false;
    }
  }
  // Reached with an empty list only when there were no arguments, as each one either adds a file
  // or returns above.
  if (files->empty()) {
    *error = "no files for the class";
    return false;
  }
  // Files from different folders are mixed by bare name; the whole path decides between equal
  // names. A file given twice stays in twice.
  std::stable_sort(files->begin(), files->end(), [](const std::string& a, const std::string& b) {
    const std::string na = BaseName(a), nb = BaseName(b);
    if (na != nb) return NameBefore(na, nb);
    return NameBefore(a, b);
  });
  return true;
}

// EveningRow and WeekRow fill their cells in this column order, so a change here must be made in
// both.
std::vector<std::string> ClassHeader() {
  const std::string line05 = DecimalText(0.5, 1);
  return {Tr("Tiedosto"),
          Tr("Henkilö"),
          Tr("Huippu ‰"),
          Tr("Huipun aika"),
          TrFormat("Alle %s ‰", line05.c_str()),
          Tr("Nollassa"),
          Tr("Viikon annokset"),
          Tr("Viikon riski")};
}

std::vector<std::string> EveningRow(const std::string& name, const Input& input,
                                    const EveningFigures& f) {
  // A peak of zero has no time to show, hence the dash.
  std::string time = f.peak > 0 ? TimeCell(f.peakStep) : "–";
  // At the deadly stop the last figure is where the calculation ended, not the peak.
  if (f.stopped) time = TrFormat("%s, laskenta pysähtyi", time.c_str());
  return {name,
          PersonText(input),
          DecimalText(f.peak, 2),
          time,
          LineCell(f.below05, f.stopped),
          LineCell(f.zero, f.stopped),
          "",
          ""};
}

std::vector<std::string> WeekRow(const std::string& name, const Input& input,
                                 const WeekFigures& f) {
  return {name, PersonText(input), "", "", "", "", std::to_string(f.weekTotal),
          RiskWords(f.riskLevel)};
}

// The width is taken from the header, so the row keeps pace with added columns.
std::vector<std::string> FailedRow(const std::string& name) {
  std::vector<std::string> row(ClassHeader().size(), "");
  row[0] = name;
  row[1] = Tr("ei voitu lukea (ks. alla)");
  return row;
}

std::string ClassCsv(const ClassTable& table) {
  // With a decimal comma, a comma between cells would clash with figures such as 0,52, so the
  // semicolon separates them.
  const char separator = edition::DecimalSign() == ',' ? ';' : ',';
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i)
      out += (i ? std::string(1, separator) : "") + CsvField(cells[i], separator);
    return out + "\n";
  };
  std::vector<std::string> header = table.header;
  header.push_back(Tr("Virhe"));
  std::string out = line(header);
  for (size_t r = 0; r < table.rows.size(); ++r) {
    std::vector<std::string> row = table.rows[r];
    // Messages belong to rows by index, and the list may be shorter than the rows. The conditional
    // yields a temporary string, which the reference keeps alive.
    const std::string& message = r < table.messages.size() ? table.messages[r] : "";
    // The spreadsheet has the message beside the name, not a pointer to a page.
    if (!message.empty()) row[1] = "";
    // Added to good rows as well, empty, so that every line has as many cells as the header.
    row.push_back(message);
    out += line(row);
  }
  return out;
}

}  // namespace bacsim::report
