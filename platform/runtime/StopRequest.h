#pragma once

namespace platform {

// A signal asked the program to end. Long work (a scene load, an object generator) gives up at
// its next step instead of running to its end; the main loop ends after the frame.
// requestStop() is safe to call from a signal handler.
void requestStop();
bool stopRequested();

}  // namespace platform
