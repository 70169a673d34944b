// Xlib's error handler beneath SDL's x11 driver.
#include "platform/sdl/x11_errors.h"

#ifdef BACSIM_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace bacsim::platform::sdl {

#ifdef BACSIM_HAVE_X11
namespace {

XErrorHandler g_before = nullptr;

// SDL ends its own wait by sending an event to the window over a second connection to the
// X server. When the window is closed meanwhile (the close button pushes the very event
// that wakes it), the window may be gone by the time the server reads that request: it
// answers BadWindow, and Xlib's default handler, on reading the answer, ends the process
// with exit code 1, a closed window's normal quit turned into a failure. A wake-up that
// found no window woke nobody who still waits; every other error goes on as before.
int PassOverLateWakeUps(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_before ? g_before(display, error) : 0;
}

}  // namespace

void GuardXErrors() {
  // Installed before SDL starts: SDL puts its own safety net in front and hands what it
  // does not handle to the handler it found, this one, and it gives this one back when
  // it closes its connections, which is when the server's late answer is read.
  XErrorHandler before = XSetErrorHandler(PassOverLateWakeUps);
  if (before != PassOverLateWakeUps) g_before = before;
}
#else
void GuardXErrors() {}
#endif

}  // namespace bacsim::platform::sdl
