// The browser's side of starting programs: a page starts none, so every run says so.
#include "platform/process.h"

#include <cerrno>

namespace bacsim::platform {

Folder OpenFolder(const std::string&, int* error) {
  *error = ENOSYS;
  return Folder();
}

bool Folder::HasProgram(const std::string&, int* error) const {
  *error = ENOSYS;
  return false;
}

ToolResult RunTool(const Folder&, const std::string&, const std::vector<std::string>&,
                   std::string_view, const ToolLimits&) {
  ToolResult result;
  result.outcome = ToolOutcome::kNotAvailable;
  result.error = ENOSYS;
  return result;
}

}  // namespace bacsim::platform
