// A whole class's saved files at once: which files a folder gives, their order, and the
// summary table of every evening's and week's key figures.
#pragma once

#include <string>
#include <vector>

#include "evaluate.h"
#include "handout.h"

namespace bacsim::report {

// More would not be a class but a mistake, such as a home folder named by accident.
inline constexpr size_t kMaxClassFiles = 200;

// The files the arguments name: a file as it is, a folder by its *.bacsim and *.txt
// entries (not its hidden ones, nor its subfolders' files), all sorted by their names as
// a person would sort them ("2" before "10"). False with the reason when a folder cannot
// be read, nothing is found, or there are more than kMaxClassFiles.
bool ClassFiles(const std::vector<std::string>& arguments, std::vector<std::string>* files,
                std::string* error);

// The name order ClassFiles sorts by: runs of digits compare as numbers.
bool NameBefore(const std::string& a, const std::string& b);

// A file's name as the table and the page can show it: a byte that is no part of UTF-8
// (a name from another system's encoding) becomes U+FFFD, so that the row still names it.
std::string ShownName(const std::string& name);

// The table's header and rows, in the edition's words.
std::vector<std::string> ClassHeader();
std::vector<std::string> EveningRow(const std::string& name, const Input& input,
                                    const EveningFigures& f);
std::vector<std::string> WeekRow(const std::string& name, const Input& input,
                                 const WeekFigures& f);

// The row of a file that could not be read: its name, and where the person would be, a
// pointer to its message below the table.
std::vector<std::string> FailedRow(const std::string& name);

// The same table for a spreadsheet, with a last column for the message of a file that
// could not be read.
std::string ClassCsv(const ClassTable& table);

}  // namespace bacsim::report
