// The program in a web page: a 2D canvas, the page's mouse and keys, WebAudio for the
// tone and a text panel for the text screen. Only this folder sees Emscripten.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace bacsim::platform {

std::unique_ptr<Backend> MakeWebBackend();

// Tells the page that the program has ended, with its exit code, so it can offer a new
// start.
void ReportProgramEnd(int exit_code);

}  // namespace bacsim::platform
