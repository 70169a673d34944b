// Files written whole or not at all. A regular file (or a new one) is made under a
// temporary name beside it and renamed over it, so a reader never sees half a file and a
// failure leaves none; what is not a regular file (a device, a FIFO, standard output) is
// written to as it is, never replaced. "-" is standard output.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bacsim::report {

// False with the reason when the file could not be written; nothing is left behind then.
// A replaced file keeps its mode and, where the system lets us, its owner; a symbolic
// link is followed and the file it names is replaced, the link stays.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& data, std::string* error);

// The temporary file WriteWhole writes into, for the time between its making and its
// rename. Removed when dropped without Commit, and by the signals that
// RemoveTemporaryOnSignals handles.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Made beside target (a final name, not a link): "DIR/.NAME.XXXXXX". The mode and owner
  // are the target's when it exists, else those of any new file.
  bool Open(const std::string& target, std::string* error);
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // Written out and renamed over the target.
  bool Commit(std::string* error);

 private:
  void Drop();
  int fd_ = -1;
  std::string name_, target_;
};

// SIGINT, SIGTERM, SIGHUP and SIGXFSZ (a `ulimit -f` reached) remove the temporary file
// being written before the process ends by the signal as it would have. A signal the
// process was started ignoring stays ignored.
void RemoveTemporaryOnSignals();

// The outputs as (option, path). When two of them name one file, through a link, a hard
// link or standard output ("-"), the message that says which; empty otherwise.
std::string SameFileTwice(const std::vector<std::pair<std::string, std::string>>& outputs);

// One cell of a CSV line. A cell a spreadsheet would take for a formula (beginning with
// =, +, -, @, a tab or a carriage return) gets a leading ', and a cell holding the
// separator, a quote or a line break is quoted, a quote doubled.
std::string CsvField(const std::string& cell, char separator);

struct CsvCurve {
  std::string name;
  const std::vector<double>* level = nullptr;
  int lastComputed = 0;  // later steps are left empty: the model stopped before them
};

// The curves as text for a spreadsheet: "kello" (in the edition's words) and one column per
// curve, one row per three-minute step from 16.00; semicolons and decimal commas in the
// Finnish and Swedish editions, commas and decimal points in the English one.
std::string CurveCsv(const std::vector<CsvCurve>& curves);

}  // namespace bacsim::report
