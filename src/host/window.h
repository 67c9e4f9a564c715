#pragma once
// The program window: freeglut set-up, the redraw of the newest frame with
// OpenGL, the refresh timer, reshapes, and the close button.

namespace terrivox {

// Start-up step 12 ahead of its turn: initialises freeglut on a thread of its
// own (it opens the display and loads the OpenGL driver, the longest step of
// the start-up) while the runtime is prepared. A display or OpenGL mode that
// cannot be had is reported by RunWindow, in its turn: after the audio's
// failures, as if the steps had run one after the other. argv must stay
// untouched until RunWindow.
void StartWindowLibrary(int argc, char** argv);

// Start-up steps 12 to 17 on the window thread: initialise freeglut (or wait
// for StartWindowLibrary), create the 640 × 400 "Untitled" window, register
// the callbacks and run the event loop. Never returns; exits with status 1,
// after a line on standard error saying why, when the display or its OpenGL
// mode cannot be had.
[[noreturn]] void RunWindow(int argc, char** argv);

// The window callbacks.
void RedrawWindow();
void RefreshTimer(int value);
void WindowReshaped(int width, int height);
void WindowCloseRequested();

}  // namespace terrivox
