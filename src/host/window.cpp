#include "host/window.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <pthread.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "display/frame_slots.h"
#include "display/presentation.h"
#include "display/viewport.h"
#include "frame/run_state.h"
#include "host/window_keys.h"
#include "host/window_wake.h"
#include "platform/platform.h"

namespace terrivox {

namespace {

constexpr double kRefreshRate = 60.0;

// Window thread only.
struct WindowState {
  bool closed = false;           // the window is gone: no GLUT call may touch it
  bool resizePending = false;    // a resize was asked for and its reshape has not come
  bool redrawForced = false;     // set by a reshape: draw even without a new frame
  bool redisplayPosted = false;  // our own redisplay request is pending
  bool projectionValid = false;
  int width = 640, height = 400;
  GLuint texture = 0;
  int textureWidth = 0, textureHeight = 0;  // the uploaded (possibly padded) size
  const FrameSlot* textureSlot = nullptr;
  int shownWidth = 0, shownHeight = 0;  // the frame size the window was drawn with last
};
WindowState window;

void Alert(const std::string& text) { ThePlatform().ShowMessageBox("Alert", text, DialogButtons::Ok); }

std::int32_t NextPowerOfTwo(std::int32_t value) {
  std::int32_t power = 1;
  while (power < value) power <<= 1;
  return power;
}

// Uploads the slot's pixels as the texture: at the frame's own size, else
// padded to powers of two, else through GLU's mipmaps.
void CreateTexture(const FrameSlot& slot) {
  if (window.texture != 0) glDeleteTextures(1, &window.texture);
  window.texture = 0;
  glGenTextures(1, &window.texture);
  if (window.texture == 0) {
    Alert("Invalid software_screen_hardware_frame!!");
    return;
  }
  glBindTexture(GL_TEXTURE_2D, window.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  while (glGetError() != GL_NO_ERROR) {
  }
  window.textureSlot = &slot;
  window.textureWidth = slot.width;
  window.textureHeight = slot.height;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, slot.width, slot.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, slot.pixels);
  if (glGetError() == GL_NO_ERROR) return;

  // Padded copy: the column after the frame repeats its last column, the row
  // below it its last row.
  const std::int32_t paddedWidth = NextPowerOfTwo(slot.width);
  const std::int32_t paddedHeight = NextPowerOfTwo(slot.height);
  std::vector<std::uint32_t> padded(static_cast<std::size_t>(paddedWidth) * paddedHeight);
  for (std::int32_t y = 0; y < paddedHeight; ++y) {
    const std::int32_t sourceY = y < slot.height ? y : slot.height - 1;
    for (std::int32_t x = 0; x < paddedWidth; ++x) {
      const std::int32_t sourceX = x < slot.width ? x : slot.width - 1;
      padded[static_cast<std::size_t>(y) * paddedWidth + x] =
          slot.pixels[static_cast<std::size_t>(sourceY) * slot.width + sourceX];
    }
  }
  window.textureWidth = paddedWidth;
  window.textureHeight = paddedHeight;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, paddedWidth, paddedHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, padded.data());
  if (glGetError() == GL_NO_ERROR) return;

  window.textureWidth = slot.width;
  window.textureHeight = slot.height;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
  const GLint result =
      gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, slot.width, slot.height, GL_BGRA, GL_UNSIGNED_BYTE, slot.pixels);
  if (result != 0) {
    Alert("gluBuild2DMipmaps failed");
    Alert(std::to_string(result));
  }
}

void SetProjection() {
  if (window.projectionValid) return;
  glViewport(0, 0, window.width, window.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, window.width, window.height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  window.projectionValid = true;
}

// A redisplay the window asks of itself, to come back after a resize
// request; it draws only if something new has come meanwhile.
void PostOwnRedisplay() {
  window.redisplayPosted = true;
  glutPostRedisplay();
}

void FillRect(int left, int top, int width, int height) {
  glBegin(GL_TRIANGLES);
  glVertex2i(left, top);
  glVertex2i(left + width, top);
  glVertex2i(left + width, top + height);
  glVertex2i(left, top);
  glVertex2i(left + width, top + height);
  glVertex2i(left, top + height);
  glEnd();
}

void DrawFrameTexture(const Viewport& viewport, int frameWidth, int frameHeight) {
  if (window.texture == 0) {
    Alert("Invalid software_screen_hardware_frame!!");
    return;
  }
  if (window.textureSlot == nullptr) {
    Alert("Invalid software_screen_hardware_frame!");
    return;
  }
  const WindowRect rect = MapFrameRect(viewport, 0, 0, frameWidth - 1, frameHeight - 1);
  const float u0 = 0.01f / static_cast<float>(window.textureWidth);
  const float u1 = (static_cast<float>(frameWidth - 1) + 0.99f) / static_cast<float>(window.textureWidth);
  const float v0 = 0.01f / static_cast<float>(window.textureHeight);
  const float v1 = (static_cast<float>(frameHeight - 1) + 0.99f) / static_cast<float>(window.textureHeight);
  const GLint filter = viewport.smooth ? GL_LINEAR : GL_NEAREST;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, window.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const int left = rect.left, top = rect.top, right = rect.left + rect.width, bottom = rect.top + rect.height;
  glBegin(GL_TRIANGLES);
  glTexCoord2f(u0, v0);
  glVertex2i(left, top);
  glTexCoord2f(u1, v0);
  glVertex2i(right, top);
  glTexCoord2f(u1, v1);
  glVertex2i(right, bottom);
  glTexCoord2f(u0, v0);
  glVertex2i(left, top);
  glTexCoord2f(u1, v1);
  glVertex2i(right, bottom);
  glTexCoord2f(u0, v1);
  glVertex2i(left, bottom);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void PaintBars(const Viewport& viewport) {
  glColor3f(0, 0, 0);
  if (viewport.bars == Bars::LeftRight) {
    FillRect(0, 0, viewport.x0, window.height);
    FillRect(viewport.x1 + 1, 0, window.width - viewport.x1 - 1, window.height);
  } else if (viewport.bars == Bars::TopBottom) {
    FillRect(0, 0, window.width, viewport.y0);
    FillRect(0, viewport.y1 + 1, window.width, window.height - viewport.y1 - 1);
  }
  glColor3f(1, 1, 1);
}

// Carries out a pending presentation change.
void ApplyPresentationRequest(int frameWidth, int frameHeight) {
  if (window.resizePending) return;
  std::int32_t request = FullScreenRequest.load(std::memory_order_relaxed);
  if (request == kNoRequest) return;
  if (!FullScreenRequest.compare_exchange_strong(request, kNoRequest, std::memory_order_relaxed)) return;
  const std::int32_t mode = FullScreenMode.load(std::memory_order_relaxed);
  if (request == kWindowed) {
    if (mode != kWindowed) {
      window.resizePending = true;
      glutReshapeWindow(frameWidth, frameHeight);
      PostOwnRedisplay();
    }
    FullScreenMode.store(kWindowed, std::memory_order_relaxed);
  } else {
    if (mode == kWindowed) glutFullScreen();
    FullScreenMode.store(request, std::memory_order_relaxed);
  }
}

// Clears the window and draws the texture's frame into the viewport, with
// the bars.
void DrawTexturedFrame(int frameWidth, int frameHeight) {
  const Viewport viewport = ComputeViewport(frameWidth, frameHeight, window.width, window.height,
                                            FullScreenMode.load(std::memory_order_relaxed),
                                            SmoothScaling.load(std::memory_order_relaxed) == 1);
  SetProjection();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawFrameTexture(viewport, frameWidth, frameHeight);
  if (viewport.bars != Bars::None) PaintBars(viewport);
}

// While paused the window keeps the picture of the moment of the pause:
// frames built meanwhile wait for the end of the pause, presentation
// changes too, and an expose or a reshape paints that same picture again.
void RepaintPausedPicture() {
  if (!window.redrawForced || window.texture == 0) return;
  window.redrawForced = false;
  DrawTexturedFrame(window.shownWidth, window.shownHeight);
  glutSwapBuffers();
}

bool inRedraw = false;

// The start of the window library on a thread of its own, and its outcome.
struct LibraryStart {
  std::mutex lock;
  std::condition_variable finished;
  bool started = false;  // StartWindowLibrary has been called
  bool done = false;     // the outcome is known
  std::string failure;   // empty when the library is ready
  int argc = 0;          // glutInit keeps a pointer to it
};
LibraryStart libraryStart;
// Set on the library thread alone.
thread_local bool onLibraryThread = false;

// The library thread's outcome; a failed start parks the thread, which
// must not return into freeglut (it would end the process itself).
void FinishLibraryStart(std::string failure) {
  {
    const std::lock_guard<std::mutex> guard(libraryStart.lock);
    libraryStart.failure = std::move(failure);
    libraryStart.done = true;
  }
  libraryStart.finished.notify_all();
  if (!libraryStart.failure.empty()) ParkCallingThread();
}

// freeglut's fatal errors (no display, no OpenGL on it, no window) would call
// exit() under the running threads: say why and end as a display failure,
// on the window thread in its turn.
void WindowLibraryFailed(const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  const std::string reason = std::string("the game window cannot be had: ") + text;
  if (onLibraryThread) FinishLibraryStart(reason);
  EndStartup(1, reason);
}

// Start-up step 12: the library, the display and a display mode for the window.
void InitialiseWindowLibrary(int* argc, char** argv) {
  glutInitErrorFunc(WindowLibraryFailed);
  glutInit(argc, argv);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_MULTISAMPLE);
  glutInitWindowSize(640, 400);
  // Without a window manager freeglut's full screen moves the window to the
  // negated creation position: the corner, not (1, 1) from the default (-1, -1).
  glutInitWindowPosition(0, 0);
}

constexpr const char* kNoDisplayMode =
    "the display offers no double-buffered RGBA OpenGL mode with depth and multisampling for the game window";

}  // namespace

void RedrawWindow() {
  if (inRedraw || window.closed) return;
  // Unless the window asked for this redraw itself, something outside did:
  // an expose (the window uncovered, mapped again, moved back on screen), a
  // reshape, or a wake for a new frame or for the end of a pause. The
  // picture may be gone: draw.
  if (!std::exchange(window.redisplayPosted, false)) window.redrawForced = true;
  if ((Suspended.load(std::memory_order_relaxed) & 1) != 0) {
    RepaintPausedPicture();
    return;
  }
  inRedraw = true;
  bool changed = false;
  FrameSlot* frame = ChooseShownFrame(&changed);
  const std::uint64_t latestBuilt = LatestBuiltOrder.load(std::memory_order_acquire);
  const bool idle = LastDrawnOrder.load(std::memory_order_relaxed) == latestBuilt && !changed &&
                    FullScreenRequest.load(std::memory_order_relaxed) == kNoRequest && !window.redrawForced;
  if (frame == nullptr || idle) {
    inRedraw = false;
    return;
  }
  const int frameWidth = frame->width;
  const int frameHeight = frame->height;
  window.redrawForced = false;

  if (FullScreenMode.load(std::memory_order_relaxed) == kWindowed &&
      FullScreenRequest.load(std::memory_order_relaxed) == kNoRequest) {
    if (frameWidth != window.width || frameHeight != window.height) {
      glutReshapeWindow(frameWidth, frameHeight);
      PostOwnRedisplay();
      window.resizePending = true;
    }
  }
  ApplyPresentationRequest(frameWidth, frameHeight);

  if (changed || window.texture == 0) CreateTexture(*frame);
  window.shownWidth = frameWidth;
  window.shownHeight = frameHeight;
  DrawTexturedFrame(frameWidth, frameHeight);
  LastDrawnOrder.store(latestBuilt, std::memory_order_relaxed);
  if ((Suspended.load(std::memory_order_relaxed) & 1) == 0) glutSwapBuffers();
  inRedraw = false;
}

void RefreshTimer(int) {
  if (window.closed) return;
  glutPostRedisplay();
  int interval = static_cast<int>(1000.0 / kRefreshRate);
  SleepMilliseconds(4);
  interval -= 4;
  if (interval <= 0) interval = 1;
  glutTimerFunc(static_cast<unsigned>(interval), RefreshTimer, 0);
}

void WindowReshaped(int width, int height) {
  window.width = width;
  window.height = height;
  window.resizePending = false;
  window.redrawForced = true;
  window.projectionValid = false;
}

void WindowCloseRequested() {
  // freeglut destroys the window after this returns; the shutdown on the
  // presentation thread ends the process.
  window.closed = true;
  StopWindowWake();
  RequestClose();
}

void StartWindowLibrary(int argc, char** argv) {
  const std::lock_guard<std::mutex> guard(libraryStart.lock);
  if (libraryStart.started) return;
  libraryStart.started = true;
  libraryStart.argc = argc;
  // Not joined: the outcome, taken under the lock, hands over whatever the
  // thread did; a failed start leaves it parked until the process ends.
  std::thread thread([argv] {
    onLibraryThread = true;
    InitialiseWindowLibrary(&libraryStart.argc, argv);
    FinishLibraryStart(glutGet(GLUT_DISPLAY_MODE_POSSIBLE) ? "" : kNoDisplayMode);
  });
  pthread_setname_np(thread.native_handle(), "window start");
  thread.detach();
}

void RunWindow(int argc, char** argv) {
  bool started = false;
  {
    const std::lock_guard<std::mutex> guard(libraryStart.lock);
    started = libraryStart.started;
  }
  if (started) {
    std::unique_lock<std::mutex> guard(libraryStart.lock);
    libraryStart.finished.wait(guard, [] { return libraryStart.done; });
    if (!libraryStart.failure.empty()) EndStartup(1, libraryStart.failure);
  } else {
    InitialiseWindowLibrary(&argc, argv);
    if (!glutGet(GLUT_DISPLAY_MODE_POSSIBLE)) EndStartup(1, kNoDisplayMode);
  }
  // The window itself goes without multisampling: the picture is one
  // textured rectangle and its bars on whole pixels, so the samples would
  // change no pixel, while software OpenGL would draw and resolve each of
  // them on every frame.
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
  glutCreateWindow("Untitled");

  const GLenum glewStatus = glewInit();
  if (glewStatus != GLEW_OK) {
    Alert(reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
  }
  // Framebuffer objects would serve off-screen drawing, which this program
  // never does: their support is not looked up.

  glutDisplayFunc(RedrawWindow);
  // The window is drawn when there is something new: a wake from the frame
  // builder, an expose, a reshape. Only without a connection for the wakes
  // does it fall back to looking every refresh.
  if (!StartWindowWake()) glutTimerFunc(8, RefreshTimer, 0);
  RegisterKeyboardCallbacks();
  glutReshapeFunc(WindowReshaped);
  glutCloseFunc(WindowCloseRequested);
  StartWindowKeyWatch();

  glutMainLoop();
  // The loop returns once the window is gone; the shutdown ends the process.
  ParkCallingThread();
}

}  // namespace terrivox
