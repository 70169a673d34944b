// bacsim-report: an evening or a week from a text file, run through the program's own
// model and screens, written out as the result screen (PNG), a one-page handout (PDF)
// or the level curve (CSV).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "evaluate.h"
#include "handout.h"
#include "imaging/edition.h"
#include "imaging/library.h"
#include "imaging/png.h"
#include "input.h"
#include "output.h"
#include "platform/platform.h"
#include "wording.h"
#include "words.h"

namespace {

using namespace bacsim::report;

constexpr int kBadInput = 2;
constexpr int kFailed = 1;

const char* const kUsage =
    "usage: bacsim-report [--png FILE] [--scale 1|2|3] [--pdf FILE] [--csv FILE]\n"
    "                     [--compare OTHER] [--lang fi|sv|en] INPUT\n"
    "INPUT (or OTHER) is an evening or a week in the text form of the README; \"-\" reads\n"
    "standard input and, as FILE, writes standard output. The words are those of the\n"
    "picture library beside the tool, or of the language --lang names.\n";

int Usage(const std::string& message) {
  std::cerr << "bacsim-report: " << message << "\n" << kUsage;
  return kBadInput;
}

// A regular file or "-" only: a FIFO or a device would have the open or the reading wait
// for a writer that may never come. At most one byte past the parser's limit is read, so
// that neither a huge file nor an endless standard input is taken in whole.
bool ReadSource(const std::string& path, std::string* text, std::string* error) {
  int fd = STDIN_FILENO;
  const std::string name = path == "-" ? "stdin" : path;
  if (path != "-") {
    int failure = 0;
    fd = bacsim::platform::OpenRegularFile(path, &failure);
    if (fd < 0) {
      *error = path + ": " + (failure ? std::strerror(failure) : "not a regular file");
      return false;
    }
  }
  text->clear();
  char buffer[65536];
  bool ok = true;
  while (text->size() <= kMaxInputBytes) {
    size_t want = std::min(sizeof buffer, kMaxInputBytes + 1 - text->size());
    ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text->append(buffer, size_t(n));
  }
  if (fd != STDIN_FILENO) ::close(fd);
  if (!ok) *error = name + ": cannot be read";
  return ok;
}

// The source's name for messages and, when the file has no title, for the legend.
std::string ShortName(const std::string& path) {
  if (path == "-") return "stdin";
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool Load(const std::string& path, Input* input, int* code) {
  std::string text, error;
  if (!ReadSource(path, &text, &error)) {
    std::cerr << "bacsim-report: " << error << "\n";
    *code = kBadInput;
    return false;
  }
  ParseError fault;
  auto parsed = ParseInput(text, &fault);
  if (!parsed) {
    std::cerr << "bacsim-report: " << FormatError(path == "-" ? "stdin" : path, fault) << "\n";
    *code = kBadInput;
    return false;
  }
  *input = *parsed;
  return true;
}

// The library whose words and pictures the outputs take: the one beside the tool, or for
// --lang the one of that language, beside the tool or in the language's folder beside it
// or beside the tool's own folder (build/sv/bacsim-report --lang en finds build/en). The
// edition is in use when this returns true; programFile is then a file beside the library.
bool ChooseEdition(const std::string& tool, const std::string& lang, std::string* programFile,
                   std::string* error) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(tool).parent_path();
  std::vector<fs::path> folders = {dir};
  if (!lang.empty()) folders.insert(folders.end(), {dir / lang, dir / ".." / lang});
  for (const fs::path& folder : folders) {
    bacsim::kit::ImageLibrary library;
    const std::string path = (folder / "S0001.LIB").string();
    if (bacsim::kit::OpenLibrary(bacsim::kit::kLibraryFileMode, path, &library, nullptr, 0) != 0)
      continue;
    bacsim::edition::UseLibrary(&library);
    bacsim::kit::CloseLibrary(&library);
    if (lang.empty() || bacsim::edition::Language() == lang) {
      *programFile = (folder / "bacsim-report").string();
      return true;
    }
  }
  bacsim::edition::UseFinnish();
  // Without a library a curve's file and a comparison are still made, in Finnish; the
  // result screen, where it is asked for, says what is missing.
  *programFile = tool;
  if (lang.empty() || lang == "fi") return true;
  *error = "no picture library of language " + lang + " beside " + tool + " (nor in " +
           (dir / lang).string() + " or " + (dir / ".." / lang).string() + ")";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string png, pdf, csv, compare, source, lang;
  int scale = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    if (a == "--png" || a == "--pdf" || a == "--csv" || a == "--compare") {
      std::string* into = a == "--png"   ? &png
                          : a == "--pdf" ? &pdf
                          : a == "--csv" ? &csv
                                         : &compare;
      if (!into->empty()) return Usage(a + " is given twice");
      if (!value(into) || into->empty()) return Usage(a + " needs a file name");
    } else if (a == "--scale") {
      std::string s;
      if (!value(&s) || (s != "1" && s != "2" && s != "3")) return Usage("--scale is 1, 2 or 3");
      scale = s[0] - '0';
    } else if (a == "--lang") {
      if (!value(&lang) || (lang != "fi" && lang != "sv" && lang != "en"))
        return Usage("--lang is fi, sv or en");
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      if (!source.empty()) return Usage("one input at a time (two evenings: --compare)");
      source = a;
    }
  }
  if (source.empty()) return Usage("no input");
  if (png.empty() && pdf.empty() && csv.empty())
    return Usage("nothing to write: --png, --pdf or --csv");
  int stdouts = (png == "-") + (pdf == "-") + (csv == "-");
  if (stdouts > 1) return Usage("only one output can go to standard output");
  if (source == "-" && compare == "-") return Usage("only one input can come from standard input");
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& [option, path] : {std::pair{"--png", &png}, {"--pdf", &pdf}, {"--csv", &csv}})
    if (!path->empty()) named.emplace_back(option, *path);
  if (std::string same = SameFileTwice(named); !same.empty()) return Usage(same);
  RemoveTemporaryOnSignals();

  int code = 0;
  Input input;
  if (!Load(source, &input, &code)) return code;
  Input other;
  bool comparing = !compare.empty();
  if (comparing) {
    if (!Load(compare, &other, &code)) return code;
    if (input.activity != Activity::kEvening || other.activity != Activity::kEvening)
      return Usage("--compare takes two evenings");
  }
  if (!csv.empty() && input.activity != Activity::kEvening)
    return Usage("--csv writes an evening's curve; a week has none");

  std::string programFile, edition_error;
  if (!ChooseEdition(bacsim::platform::ProgramFilePath(argv[0]), lang, &programFile,
                     &edition_error)) {
    std::cerr << "bacsim-report: " << edition_error << "\n";
    return kFailed;
  }
  const std::string language = bacsim::edition::Language();
  Screen screen;
  bool needScreen = !png.empty() || (!pdf.empty() && !comparing);
  if (needScreen) {
    std::string error;
    if (!DrawResultScreen(input, programFile, &screen, &error)) {
      std::cerr << "bacsim-report: " << error << "\n";
      return kFailed;
    }
  }

  // The screen is drawn with the library's words; the rest is written with the report's.
  UseReportWords(language);
  Evening first, second;
  WeekFigures week;
  if (input.activity == Activity::kEvening) {
    first = {input, EvaluateEvening(input), input.title.empty() ? ShortName(source) : input.title};
    if (comparing) {
      second = {other, EvaluateEvening(other),
                other.title.empty() ? ShortName(compare) : other.title};
      if (second.label == first.label) {
        first.label += " (1)";
        second.label += " (2)";
      }
    }
  } else {
    week = EvaluateWeek(input);
  }

  // Everything is made before anything is written.
  struct Out {
    std::string path;
    std::vector<uint8_t> data;
  };
  std::vector<Out> outs;
  if (!png.empty())
    outs.push_back(
        {png, bacsim::png::EncodeIndexed(screen.indices.data(), bacsim::platform::kScreenWidth,
                                         bacsim::platform::kScreenHeight,
                                         bacsim::png::Widen(screen.palette), scale)});
  if (!pdf.empty()) {
    std::vector<uint8_t> page = input.activity == Activity::kWeek ? WeekHandout(input, week, screen)
                                : comparing                       ? CompareHandout(first, second)
                                                                  : EveningHandout(first, screen);
    if (page.empty()) {
      std::cerr << "bacsim-report: the handout could not be drawn\n";
      return kFailed;
    }
    outs.push_back({pdf, std::move(page)});
  }
  if (!csv.empty()) {
    std::vector<CsvCurve> curves = {{first.label, &first.figures.curve,
                                     first.figures.stopped ? first.figures.peakStep : kCurveSteps}};
    if (comparing)
      curves.push_back({second.label, &second.figures.curve,
                        second.figures.stopped ? second.figures.peakStep : kCurveSteps});
    std::string text = CurveCsv(curves);
    outs.push_back({csv, {text.begin(), text.end()}});
  }
  for (const Out& o : outs) {
    std::string error;
    if (!WriteWhole(o.path, o.data, &error)) {
      std::cerr << "bacsim-report: " << error << "\n";
      return kFailed;
    }
  }
  return 0;
}
