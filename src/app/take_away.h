// What the user takes away from the program on the spot: F12 or Print Screen saves the
// screen as a PNG, Ctrl+P on a result screen writes that result's handout as a PDF, both
// into the user's pictures folder; Ctrl+S on the schedule, the diary or a result keeps the
// evening or week as bacsim-report's text form (*.bacsim) in the documents folder. The
// screen is never drawn on; the window's title says what was saved and where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace bacsim {

// The program's answer to F12, Print Screen, Ctrl+P and Ctrl+S.
void TakeAway(platform::Command command);

// XDG_PICTURES_DIR, else that of the user's user-dirs.dirs, else ~/Pictures, else the
// working folder ("."): the first that is an existing folder.
std::string PicturesFolder();

// Where Ctrl+S keeps an evening or week: XDG_DOCUMENTS_DIR, found the same way.
std::string DocumentsFolder();

// The evening on the screen, or the week, in bacsim-report's text form.
std::string EveningReportText();
std::string WeekReportText();

// Creates dir/stem.ext, or dir/stem-2.ext and so on when the name is taken, never
// writing over a file; the path made, or empty with the reason.
std::string SaveNewFile(const std::string& dir, const std::string& stem, const std::string& ext,
                        const std::vector<uint8_t>& data, std::string* error);

// "bacsim-2026-12-22-191503": the local date and time of the moment.
std::string TimeStampedStem();

}  // namespace bacsim
