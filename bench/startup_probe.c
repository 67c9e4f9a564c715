// Where the game's start-up goes: a library preloaded into the game
// (LD_PRELOAD) by idle_process.sh. It stands in front of the few library
// entry points that mark the steps of the start (the audio device, the
// window library, the OpenGL context, the first buffer swaps) and writes
// one line per step to the file named by $TERRIVOX_STARTUP_PROBE: the wall
// clock (CLOCK_REALTIME, nanoseconds) and the step's name. The game itself
// knows nothing of it.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static FILE* probeOutput;
static pthread_mutex_t probeLock = PTHREAD_MUTEX_INITIALIZER;

static void Mark(const char* step) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  pthread_mutex_lock(&probeLock);
  if (probeOutput != NULL) {
    fprintf(probeOutput, "%lld %s\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, step);
    fflush(probeOutput);
  }
  pthread_mutex_unlock(&probeLock);
}

__attribute__((constructor)) static void OpenProbe(void) {
  const char* path = getenv("TERRIVOX_STARTUP_PROBE");
  if (path != NULL) probeOutput = fopen(path, "w");
  // The preloaded library's constructor runs once every library is loaded
  // and relocated, just before the program's own start.
  Mark("libraries loaded");
  // Message-box and other child processes must not write into the file.
  unsetenv("LD_PRELOAD");
}

// The real entry point behind the stand-in (through memcpy: ISO C has no
// cast from an object pointer to a function pointer).
#define LOOKUP(real, name)                   \
  do {                                       \
    if (real == NULL) {                      \
      void* symbol = dlsym(RTLD_NEXT, name); \
      memcpy(&real, &symbol, sizeof real);   \
    }                                        \
  } while (0)

// One stand-in: marks the entry (when `before` is given) and the return.
#define PROBE(ret, name, params, args, before, after) \
  ret name params {                                   \
    static ret(*real) params;                         \
    LOOKUP(real, #name);                              \
    if (before != NULL) Mark(before);                 \
    ret result = real args;                           \
    Mark(after);                                      \
    return result;                                    \
  }
#define PROBE_VOID(name, params, args, before, after) \
  void name params {                                  \
    static void(*real) params;                        \
    LOOKUP(real, #name);                              \
    if (before != NULL) Mark(before);                 \
    real args;                                        \
    Mark(after);                                      \
  }

typedef struct ALCdevice ALCdevice;
typedef struct ALCcontext ALCcontext;

PROBE(ALCdevice*, alcOpenDevice, (const char* name), (name), "audio device: opening", "audio device: open")
PROBE(ALCcontext*, alcCreateContext, (ALCdevice * device, const int* attributes), (device, attributes), NULL,
      "audio context: made")
PROBE_VOID(glutInit, (int* argc, char** argv), (argc, argv), "window library: starting", "window library: started")
PROBE(int, glutCreateWindow, (const char* title), (title), "window: creating", "window: created")
PROBE(unsigned, glewInit, (void), (), NULL, "extension loader: ready")

void glutMainLoop(void) {
  static void (*real)(void);
  LOOKUP(real, "glutMainLoop");
  Mark("event loop: entered");
  real();
}

// The first redraw's steps: the texture upload, the clear, the swaps (the
// start-up page, then the title page).
void glTexImage2D(unsigned target, int level, int internalFormat, int width, int height, int border,
                  unsigned format, unsigned type, const void* pixels) {
  static void (*real)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
  static int uploads;
  LOOKUP(real, "glTexImage2D");
  const int first = uploads++ == 0;
  if (first) Mark("first texture upload: starting");
  real(target, level, internalFormat, width, height, border, format, type, pixels);
  if (first) Mark("first texture upload: done");
}

void glClear(unsigned mask) {
  static void (*real)(unsigned);
  static int clears;
  LOOKUP(real, "glClear");
  const int first = clears++ == 0;
  real(mask);
  if (first) Mark("first clear: done");
}

void glEnd(void) {
  static void (*real)(void);
  static int ends;
  LOOKUP(real, "glEnd");
  const int first = ends++ == 0;
  real();
  if (first) Mark("first drawing: done");
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  static void (*real)(void*, unsigned long);
  static int swaps;
  LOOKUP(real, "glXSwapBuffers");
  if (swaps < 3) {
    char step[48];
    snprintf(step, sizeof step, "buffer swap %d: starting", swaps + 1);
    Mark(step);
  }
  real(display, drawable);
  if (swaps < 3) {
    char step[48];
    snprintf(step, sizeof step, "buffer swap %d", ++swaps);
    Mark(step);
  }
}
