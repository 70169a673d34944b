// Starting the program on a kept evening or week (`bacsim FILE`): the file is read and
// understood before any window opens, its person and drinks go into the program's data,
// and the screens open on its result with the usual way back behind it.
#pragma once

#include <string>

#include "app/report_text.h"
#include "model/evening.h"
#include "model/week.h"

namespace bacsim {

namespace report {
// The input's person, schedule and diary as the model takes them.
model::Person PersonOf(const Input& input);
model::Schedule ScheduleOf(const Input& input);
model::WeekDiary DiaryOf(const Input& input);

// Fills the program's person, schedule or diary from the input.
void LoadIntoProgram(const Input& input);
}  // namespace report

// The input of the file at path, or false with "path:line:column: message" (or the reason
// the file cannot be read). Only a regular file is read, and no more than the text form
// can hold, so a FIFO or a device under the name neither blocks nor fills the memory.
bool ReadKeptFile(const std::string& path, report::Input* input, std::string* message);

// Has the next run of the screen flow open on input's result: for an evening the hub, the
// schedule with its counts and the result; for a week the weekly hub, the diary and the
// result.
void OpenOnStart(const report::Input& input);

// The start screen's part of that, once the program's data has its first state: loads the
// input, if any, and sets the hubs to open on it.
void LoadPendingFile();

}  // namespace bacsim
