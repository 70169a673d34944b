// bacsim in a web page. The page has put the picture library into the in-memory file
// system beside where the program "lies"; the temporary screens go into the current
// directory as on the desktop.
#include "app/screen_flow.h"
#include "app/startup.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"

namespace {
// Where the page writes S0001.LIB; the program finds it beside its own file.
constexpr const char* kProgramFile = "/bacsim/bacsim";
constexpr const char* kWorkDirectory = "/home/web_user";
}  // namespace

int main() {
  auto backend = bacsim::platform::MakeWebBackend();
  bacsim::platform::Attach(backend.get());
  bacsim::platform::OverrideProgramFilePath(kProgramFile);
  if (!bacsim::platform::ChangeFolder(kWorkDirectory)) bacsim::platform::ChangeFolder("/");
  // The screens without the desktop's take-away commands (the handout tool and the
  // picture saved into the user's folder): a page has neither, and saves its picture
  // with a button of its own.
  int code = bacsim::StartUp(kProgramFile, bacsim::StartScreen);
  bacsim::platform::RemoveTemporaryFiles();
  bacsim::platform::ReportProgramEnd(code);
  return code;
}
