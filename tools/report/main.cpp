// bacsim-report: an evening or a week from a text file, run through the program's own
// model and screens, written out as the result screen (PNG), a one-page handout (PDF)
// or the level curve (CSV); one evening for several people; or a whole class's files.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "class.h"
#include "evaluate.h"
#include "handout.h"
#include "imaging/edition.h"
#include "imaging/library.h"
#include "imaging/png.h"
#include "app/report_text.h"
#include "output.h"
#include "person/person.h"
#include "platform/platform.h"
#include "wording.h"
#include "words.h"

namespace {

using namespace bacsim::report;

// The exit codes: 2 for a wrong command line or an input that cannot be read or understood, 1 when
// drawing or writing fails.
constexpr int kBadInput = 2;
constexpr int kFailed = 1;

const char* const kUsage =
    "usage: bacsim-report [--png FILE] [--scale 1|2|3] [--pdf FILE] [--csv FILE]\n"
    "                     [--compare OTHER] [--lang fi|sv|en] INPUT\n"
    "       bacsim-report --as SEX CM KG [--as SEX CM KG ...] [--pdf FILE] [--csv FILE] INPUT\n"
    "       bacsim-report --class FOLDER_OR_FILES... [--pdf FILE] [--csv FILE]\n"
    "INPUT (or OTHER) is an evening or a week in the text form of the README; \"-\" reads\n"
    "standard input and, as FILE, writes standard output. --as reruns the evening for\n"
    "another person (SEX: mies, nainen, man, kvinna, woman), beside the file's own, up to\n"
    "six in all. --class makes a summary and a page per file; a folder gives its *.bacsim\n"
    "and *.txt files. The words are those of the picture library beside the tool, or of\n"
    "the language --lang names.\n";

int Usage(const std::string& message) {
  std::cerr << "bacsim-report: " << message << "\n" << kUsage;
  return kBadInput;
}

// A regular file or "-" only: a FIFO or a device would have the open or the reading wait
// for a writer that may never come. At most one byte past the parser's limit is read, so
// that neither a huge file nor an endless standard input is taken in whole.
bool ReadSource(const std::string& path, std::string* text, std::string* error) {
  int fd = STDIN_FILENO;
  bacsim::platform::OwnedFd file;
  const std::string name = path == "-" ? "stdin" : path;
  if (path != "-") {
    int failure = 0;
    file = bacsim::platform::OpenRegularFile(path, &failure);
    fd = file.Get();
    if (!file) {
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
  if (!ok) *error = name + ": cannot be read";
  return ok;
}

// The source's name for messages and, when the file has no title, for the legend.
std::string ShortName(const std::string& path) {
  if (path == "-") return "stdin";
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  // Only the last extension goes, so "a/friday.v2.txt" becomes "friday.v2", and a name starting
  // with its only dot, such as ".txt", is kept whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The input of path, or false with the message naming the file ("file:line:column: …").
bool Read(const std::string& path, Input* input, std::string* message) {
  std::string text;
  if (!ReadSource(path, &text, message)) return false;
  ParseError fault;
  auto parsed = ParseInput(text, &fault);
  if (!parsed) {
    *message = FormatError(path == "-" ? "stdin" : path, fault);
    return false;
  }
  *input = *parsed;
  return true;
}

bool Load(const std::string& path, Input* input, int* code) {
  std::string message;
  if (Read(path, input, &message)) return true;
  std::cerr << "bacsim-report: " << message << "\n";
  *code = kBadInput;
  return false;
}

// A whole number from first to last, nothing else in the word.
bool WholeNumber(const std::string& word, int first, int last, int* value) {
  if (word.empty() || word.size() > 4) return false;
  int n = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < first || n > last) return false;
  *value = n;
  return true;
}

// Writes every output, or stops at the first that fails.
struct Out {
  std::string path;
  std::vector<uint8_t> data;
};
bool WriteAll(const std::vector<Out>& outs) {
  for (const Out& o : outs) {
    std::string error;
    if (!WriteWhole(o.path, o.data, &error)) {
      std::cerr << "bacsim-report: " << error << "\n";
      return false;
    }
  }
  return true;
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The class: every file read and its screen drawn first, with the library's words; then
// the table and the pages in the report's. A file that cannot be read is named on the
// summary and the rest still come out.
int MakeClass(const std::vector<std::string>& files, const std::string& programFile,
              const std::string& pdf, const std::string& csv) {
  struct Entry {
    std::string path;
    Input input;
    std::string message;
    Screen screen;
  };
  std::vector<Entry> entries(files.size());
  bool failed = false;
  for (size_t i = 0; i < files.size(); ++i) {
    Entry& e = entries[i];
    e.path = files[i];
    if (!Read(e.path, &e.input, &e.message)) {
      failed = true;
      continue;
    }
    if (!pdf.empty() && !DrawResultScreen(e.input, programFile, &e.screen, &e.message)) {
      // Without the library no file's screen can be drawn: that is the tool's fault.
      std::cerr << "bacsim-report: " << e.message << "\n";
      return kFailed;
    }
  }
  UseReportWords(bacsim::edition::Language());
  ClassTable table;
  table.header = ClassHeader();
  std::vector<ClassPage> pages;
  for (Entry& e : entries) {
    const std::string name = ShownName(FileName(e.path));
    table.messages.push_back(ShownName(e.message));
    if (!e.message.empty()) {
      std::cerr << "bacsim-report: " << e.message << "\n";
      table.rows.push_back(FailedRow(name));
      continue;
    }
    ClassPage page;
    page.screen = &e.screen;
    page.evening.input = e.input;
    if (e.input.activity == Activity::kEvening) {
      page.evening.figures = EvaluateEvening(e.input);
      table.rows.push_back(EveningRow(name, e.input, page.evening.figures));
    } else {
      page.week = EvaluateWeek(e.input);
      table.rows.push_back(WeekRow(name, e.input, *page.week));
    }
    pages.push_back(std::move(page));
  }
  std::vector<Out> outs;
  if (!pdf.empty()) {
    std::vector<uint8_t> document = ClassHandout(table, pages);
    if (document.empty()) {
      std::cerr << "bacsim-report: the handout could not be drawn\n";
      return kFailed;
    }
    outs.push_back({pdf, std::move(document)});
  }
  if (!csv.empty()) {
    std::string text = ClassCsv(table);
    outs.push_back({csv, {text.begin(), text.end()}});
  }
  if (!WriteAll(outs)) return kFailed;
  return failed ? kBadInput : 0;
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
  std::vector<std::string> sources;
  struct Body {
    int16_t sexCode;
    int height, weight;
  };
  std::vector<Body> bodies;
  bool wholeClass = false;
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
    } else if (a == "--as") {
      if (i + 3 >= argc) return Usage("--as needs a sex, a height in cm and a weight in kg");
      Body body{};
      auto sex = bacsim::report::SexCodeOfWord(argv[i + 1]);
      if (!sex)
        return Usage(std::string("--as: the sex is mies, nainen, man, kvinna or woman, not \"") +
                     argv[i + 1] + "\"");
      body.sexCode = *sex;
      // The limits the text form and the dialogs hold.
      const int lowest_height = int(bacsim::kHeightMin), highest_height = int(bacsim::kHeightMax);
      const int lowest_weight = int(bacsim::kWeightMin), highest_weight = int(bacsim::kWeightMax);
      if (!WholeNumber(argv[i + 2], lowest_height, highest_height, &body.height))
        return Usage("--as: the height is " + std::to_string(lowest_height) + "-" +
                     std::to_string(highest_height) + " cm, not \"" + argv[i + 2] + "\"");
      if (!WholeNumber(argv[i + 3], lowest_weight, highest_weight, &body.weight))
        return Usage("--as: the weight is " + std::to_string(lowest_weight) + "-" +
                     std::to_string(highest_weight) + " kg, not \"" + argv[i + 3] + "\"");
      bodies.push_back(body);
      i += 3;
    } else if (a == "--class") {
      wholeClass = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      sources.push_back(a);
    }
  }
  if (sources.empty()) return Usage("no input");
  if (sources.size() > 1 && !wholeClass)
    return Usage("one input at a time (two evenings: --compare; many files: --class)");
  source = sources.front();
  if (wholeClass && (!png.empty() || !compare.empty() || !bodies.empty()))
    return Usage("--class writes --pdf and --csv only");
  if (!bodies.empty() && (!png.empty() || !compare.empty()))
    return Usage("--as writes --pdf and --csv only");
  if (png.empty() && pdf.empty() && csv.empty())
    return Usage("nothing to write: --png, --pdf or --csv");
  int stdouts = (png == "-") + (pdf == "-") + (csv == "-");
  if (stdouts > 1) return Usage("only one output can go to standard output");
  if (source == "-" && compare == "-") return Usage("only one input can come from standard input");
  if (wholeClass && std::count(sources.begin(), sources.end(), "-") > 0)
    return Usage("--class reads files and folders, not standard input");
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& [option, path] : {std::pair{"--png", &png}, {"--pdf", &pdf}, {"--csv", &csv}})
    if (!path->empty()) named.emplace_back(option, *path);
  if (std::string same = SameFileTwice(named); !same.empty()) return Usage(same);
  RemoveTemporaryOnSignals();

  if (wholeClass) {
    std::vector<std::string> files;
    std::string error;
    if (!ClassFiles(sources, &files, &error)) return Usage(error);
    // The table or the handout written into the class's own folder is no pupil's file:
    // on the next run it would be read back as one and fail.
    for (const std::string& out : {pdf, csv}) {
      if (out.empty() || out == "-") continue;
      std::erase_if(files, [&](const std::string& f) {
        std::error_code ec;
        return std::filesystem::equivalent(f, out, ec);
      });
    }
    if (files.empty()) return Usage("no files for the class besides its outputs");
    std::string programFile, edition_error;
    if (!ChooseEdition(bacsim::platform::ProgramFilePath(argv[0]), lang, &programFile,
                       &edition_error)) {
      std::cerr << "bacsim-report: " << edition_error << "\n";
      return kFailed;
    }
    return MakeClass(files, programFile, pdf, csv);
  }

  int code = 0;
  Input input;
  if (!Load(source, &input, &code)) return code;
  if (!bodies.empty() && input.activity != Activity::kEvening)
    return Usage("--as reruns an evening; a week has no curve");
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
  bool needScreen = !png.empty() || (!pdf.empty() && !comparing && bodies.empty());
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
  // The file's own person first, then each other body once: the program passes the two
  // reference bodies whoever its person is, and one of them may be that person.
  std::vector<Evening> people;
  if (!bodies.empty()) {
    people.push_back({input, first.figures, PersonText(input)});
    for (const Body& b : bodies) {
      Input other = input;
      other.sexCode = b.sexCode;
      other.height = b.height;
      other.weight = b.weight;
      bool known = false;
      for (const Evening& e : people)
        known = known || (e.input.sexCode == other.sexCode && e.input.height == other.height &&
                          e.input.weight == other.weight);
      if (!known) people.push_back({other, EvaluateEvening(other), PersonText(other)});
    }
    if (people.size() > size_t(kMaxCurves))
      return Usage("--as: at most " + std::to_string(kMaxCurves) +
                   " people in one graph, the file's own among them");
  }

  // Everything is made before anything is written.
  std::vector<Out> outs;
  if (!png.empty())
    outs.push_back(
        {png, bacsim::png::EncodeIndexed(screen.indices.data(), bacsim::platform::kScreenWidth,
                                         bacsim::platform::kScreenHeight,
                                         bacsim::png::Widen(screen.palette), scale)});
  if (!pdf.empty()) {
    std::vector<uint8_t> page = input.activity == Activity::kWeek ? WeekHandout(input, week, screen)
                                : !people.empty()                 ? BodiesHandout(people)
                                : comparing                       ? CompareHandout(first, second)
                                                                  : EveningHandout(first, screen);
    if (page.empty()) {
      std::cerr << "bacsim-report: the handout could not be drawn\n";
      return kFailed;
    }
    outs.push_back({pdf, std::move(page)});
  }
  if (!csv.empty()) {
    std::vector<CsvCurve> curves;
    for (const Evening& e : people)
      curves.push_back(
          {e.label, &e.figures.curve, e.figures.stopped ? e.figures.peakStep : kCurveSteps});
    if (people.empty())
      curves.push_back({first.label, &first.figures.curve,
                        first.figures.stopped ? first.figures.peakStep : kCurveSteps});
    if (comparing)
      curves.push_back({second.label, &second.figures.curve,
                        second.figures.stopped ? second.figures.peakStep : kCurveSteps});
    std::string text = CurveCsv(curves);
    outs.push_back({csv, {text.begin(), text.end()}});
  }
  return WriteAll(outs) ? 0 : kFailed;
}
