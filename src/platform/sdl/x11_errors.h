// What the SDL backend asks of Xlib itself, kept apart: Xlib's names would clash with ours.
#pragma once

namespace bacsim::platform::sdl {

// Passes over the one X error that SDL's own wake-up can cause when the window has just
// been closed, on SDL's x11 driver; nothing on another driver, or built without Xlib.
// Called before SDL starts its video.
void GuardXErrors();

}  // namespace bacsim::platform::sdl
