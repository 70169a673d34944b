// The browser's side of starting programs: a page starts none, so every run says so.
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace bacsim::platform {

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) Reset(std::exchange(other.fd_, -1));
  return *this;
}

void OwnedFd::Reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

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
