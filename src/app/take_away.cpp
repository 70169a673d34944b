// Saving the screen, the result's handout and the evening or week itself. The picture is
// the frame as it stands; the handout comes from bacsim-report beside the program's own
// file, run with an argument list (no shell), the result's text on its standard input and
// the PDF on its output; the evening is that same text, kept as a file.
#include "app/take_away.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "app/report_text.h"
#include "imaging/edition.h"
#include "imaging/png.h"
#include "person/person.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/user_folders.h"
#include "screens/screens.h"
#include "sim/evening_data.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"

namespace bacsim {
namespace {

constexpr uint32_t kStatusMs = 5000;
// A handout is one page of some 50 kB; a tool that writes megabytes is not making one.
constexpr size_t kLargestHandout = 8u << 20;

// The title names the folder the user can find: "./" means nothing to someone who did not
// choose the working folder (the launcher's is a private one).
std::string ShortPath(std::string path) {
  if (path.rfind("./", 0) == 0) {
    std::error_code failed;
    std::filesystem::path here = std::filesystem::current_path(failed);
    if (!failed) path = (here / path.substr(2)).string();
  }
  std::string home = platform::HomeFolder();
  if (!home.empty() && path.rfind(home + "/", 0) == 0) return "~" + path.substr(home.size());
  return path;
}

// The reasons a user can act on, in the edition's words; any other as the system says it.
std::string SystemError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return edition::Tr("ei kirjoitusoikeutta kansioon");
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
  return std::string("sukupuoli ") + (Person().SexCode == 1 ? "mies" : "nainen") + "\npituus " +
         Number(Person().Height) + "\npaino " + Number(Person().Weight) + "\n";
}

// The report tool's handout for text, or false with what went wrong.
bool MakeHandout(const platform::Folder& folder, const std::vector<std::string>& arguments,
                 const std::string& text, std::vector<uint8_t>* pdf, std::string* error) {
  platform::ToolLimits limits;
  limits.output_limit = kLargestHandout;
  platform::ToolResult run = platform::RunTool(folder, "bacsim-report", arguments, text, limits);
  switch (run.outcome) {
    case platform::ToolOutcome::kFinished:
      if (run.exit_code != 0 || run.output.empty()) {
        *error = edition::Tr("bacsim-report ei onnistunut");
        return false;
      }
      *pdf = std::move(run.output);
      return true;
    case platform::ToolOutcome::kTimedOut:
      *error = edition::Tr("bacsim-report ei saanut monistetta valmiiksi");
      return false;
    case platform::ToolOutcome::kOutputTooLarge:
      *error = edition::Tr("bacsim-report kirjoitti enemmän kuin monisteen verran");
      return false;
    case platform::ToolOutcome::kNotAvailable:
    case platform::ToolOutcome::kCannotStart:
    case platform::ToolOutcome::kBrokenExchange:
      break;
  }
  *error = "bacsim-report: " + SystemError(run.error);
  return false;
}

void SaveScreen() {
  std::vector<uint8_t> data =
      png::EncodeIndexed(platform::Frame(), platform::kScreenWidth, platform::kScreenHeight,
                         png::Widen(platform::CurrentPalette()));
  std::string error;
  std::string path = SaveNewFile(PicturesFolder(), TimeStampedStem(), ".png", data, &error);
  Say(path.empty() ? edition::TrFormat("kuvaa ei voitu tallentaa: %s", error.c_str())
                   : edition::TrFormat("kuva tallennettu: %s", ShortPath(path).c_str()));
}

std::string TopScreen() {
  const ScreenStack& stack = ScreenStackModule().ScreenStack;
  return stack.top >= 0 && stack.top < kScreenSlots ? stack.slots[size_t(stack.top)].name : "";
}

// Runs the report tool with arguments on text and saves what it makes as a new PDF; the
// title says how it went.
void SaveHandout(const std::vector<std::string>& arguments, const std::string& text) {
  // Found and started from a descriptor of the program's folder: its path may be longer
  // than the system takes in one piece.
  std::string program = platform::ProgramFilePath("");
  int error_number = 0;
  platform::Folder folder =
      platform::OpenFolder(std::filesystem::path(program).parent_path().string(), &error_number);
  if (!folder || !folder.HasProgram("bacsim-report", &error_number))
    return Say(edition::Tr("bacsim-report puuttuu ohjelman kansiosta"));
  std::vector<uint8_t> pdf;
  std::string error;
  if (!MakeHandout(folder, arguments, text, &pdf, &error))
    return Say(edition::TrFormat("monistetta ei voitu tehdä: %s", error.c_str()));
  std::string path = SaveNewFile(PicturesFolder(), TimeStampedStem(), ".pdf", pdf, &error);
  Say(path.empty() ? edition::TrFormat("monistetta ei voitu tallentaa: %s", error.c_str())
                   : edition::TrFormat("moniste tallennettu: %s", ShortPath(path).c_str()));
}

// The evening or week on the screen as a file that `bacsim FILE` and bacsim-report open
// again: the schedule and the diary count, not only their results.
void KeepEvening() {
  std::string top = TopScreen();
  std::string text;
  bool week = false;
  if (top == kScheduleScreen.picture || top == kResultScreen.picture ||
      top == kResultScreen.alternatePicture) {
    text = EveningReportText();
  } else if (top == kDiaryScreen.picture || top == kWeekResultScreen.picture) {
    text = WeekReportText();
    week = true;
  } else {
    return Say(edition::Tr("Ctrl+S toimii vain illan tai viikon näytöissä"));
  }
  std::vector<uint8_t> data(text.begin(), text.end());
  std::string error;
  std::string path = SaveNewFile(DocumentsFolder(), TimeStampedStem(), ".bacsim", data, &error);
  if (path.empty())
    Say(week ? edition::TrFormat("viikkoa ei voitu tallentaa: %s", error.c_str())
             : edition::TrFormat("iltaa ei voitu tallentaa: %s", error.c_str()));
  else
    Say(week ? edition::TrFormat("viikko tallennettu: %s", ShortPath(path).c_str())
             : edition::TrFormat("ilta tallennettu: %s", ShortPath(path).c_str()));
}

// The evening once more for a man of 180 cm and 75 kg and a woman of 165 cm and 60 kg: a
// class sees at once how much the body changes the same drinks.
void PrintBodies() {
  std::string top = TopScreen();
  if (top != kResultScreen.picture && top != kResultScreen.alternatePicture)
    return Say(edition::Tr("Ctrl+Shift+P toimii vain illan tulosnäytössä"));
  SaveHandout({"bacsim-report", "--as", "mies", "180", "75", "--as", "nainen", "165", "60",
               "--pdf", "-", "-"},
              EveningReportText());
}

void PrintResult() {
  std::string top = TopScreen();
  std::string text;
  if (top == kResultScreen.picture || top == kResultScreen.alternatePicture)
    text = EveningReportText();
  else if (top == kWeekResultScreen.picture)
    text = WeekReportText();
  else
    return Say(edition::Tr("Ctrl+P toimii vain tulosnäytössä"));
  SaveHandout({"bacsim-report", "--pdf", "-", "-"}, text);
}

}  // namespace

std::string DocumentsFolder() {
  return platform::DocumentsFolder();
}

std::string PicturesFolder() {
  return platform::PicturesFolder();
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
    int failure = 0;
    platform::OwnedFd fd = platform::CreateNewFile(path, 0666, &failure);
    if (!fd && failure == EEXIST) continue;
    if (!fd) {
      *error = SystemError(failure);
      return "";
    }
    bool ok = platform::WriteAll(fd.Get(), data.data(), data.size());
    int saved = errno;
    if (!fd.Close() && ok) {
      ok = false;
      saved = errno;
    }
    if (!ok) {
      // Half a file is no picture: it goes.
      platform::RemoveFile(path);
      *error = SystemError(saved);
      return "";
    }
    return path;
  }
  *error = edition::Tr("kaikki tiedostonimet ovat jo käytössä");
  return "";
}

// The report tool's text form, in the words its reader takes (one table for both).
std::string EveningReportText() {
  std::string text = "ilta\n" + PersonLines();
  for (int kind = 1; kind <= report::kEveningKinds; ++kind) {
    text += report::kEveningRowWords[size_t(kind - 1)];
    for (int c = 1; c <= report::kEveningColumns; ++c)
      text += " " + Number(Schedule().DrinkGrid[kind][c]);
    text += "\n";
  }
  if (Schedule().SlowdownSet > 0 && Schedule().SlowdownColumn >= 1 &&
      Schedule().SlowdownColumn <= report::kEveningColumns)
    text += std::string(report::kEveningRowWords[report::kEveningKinds]) + " " +
            std::to_string(report::ColumnHour(Schedule().SlowdownColumn) % 24) +
            (Schedule().SlowdownHalfHour ? ".30" : ".00") + "\n";
  return text;
}

std::string WeekReportText() {
  std::string text = "viikko\n" + PersonLines();
  for (int kind = 1; kind <= kDrinkKinds; ++kind) {
    text += report::kWeekKindWords[size_t(kind - 1)];
    for (int d = 1; d <= kWeekDays; ++d) text += " " + Number(Week().WeekDiary[kind][d]);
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
    case platform::Command::kKeepEvening:
      KeepEvening();
      break;
    case platform::Command::kPrintBodies:
      PrintBodies();
      break;
    case platform::Command::kNone:
      break;
  }
}

}  // namespace bacsim
