/* A test tool, preloaded into the real program: an audio device that opens
 * but gives no context, as a device does whose output cannot be set up.
 * Every other audio call goes to the real library. */

#include <AL/alc.h>
#include <stddef.h>

ALC_API ALCcontext* ALC_APIENTRY alcCreateContext(ALCdevice* device, const ALCint* attributes) {
  (void)device;
  (void)attributes;
  return NULL;
}
