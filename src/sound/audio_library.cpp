/*
 * Keeps the audio library table in force in one atomic pointer. InstallAudioLibrary publishes it
 * with release order, and TheAudioLibrary reads it with acquire order, aborting when nothing is
 * installed.
 */
#include "sound/audio_library.h"

#include <atomic>
#include <cstdlib>

namespace terrivox {

namespace {
std::atomic<const AudioLibrary*> installed{nullptr};
}  // namespace

const AudioLibrary& TheAudioLibrary() {
  const AudioLibrary* library = installed.load(std::memory_order_acquire);
  if (library == nullptr) std::abort();  // the start-up installs one before StartAudio
  return *library;
}

void InstallAudioLibrary(const AudioLibrary* library) { installed.store(library, std::memory_order_release); }

}  // namespace terrivox
