#pragma once
// The audio output stream: the device and context opened at start-up, one
// streaming source with four playback buffers per sample queue, and the
// feeder (audio_feeder.h) that hands the queue's full blocks to the library.
//
// Every block goes to the library as 16384 bytes of 16-bit stereo at
// 44100 Hz, exactly as AddSampleFrame wrote it. All library calls go through
// the table in force (audio_library.h).
//
// Where the library can pause the device, the device mixes only while
// sound is on its way: the feeder pauses it on its first pass, resumes it
// before it hands a block over, and pauses it again once every source has
// fallen silent. A silent device then costs nothing.

#include <string>
#include <string_view>

#include "sound/sound_table.h"

namespace terrivox {

// Start-up, window thread, before the other threads: opens the default
// device (exit status 111 without one) and a context (222 without one),
// sets the listener and the distance model. Does nothing a second time.
// A failure first says why on standard error, and how to play without sound.
void StartAudio();

// The command that starts this program as the person gave it ("terrivox"
// until set), named in the advice to play without sound: before the program
// is installed it is not on the path. Start-up, before StartAudio.
void SetProgramCommand(std::string_view command);
// The reasons StartAudio gives, with that command.
std::string NoAudioDeviceReason();
std::string NoAudioContextReason();

// A new sample queue with its source and four buffers; program thread.
// Raises error 5 and answers 0 when the table of sound objects is full.
SoundHandle CreateSoundQueue();

// End of the program, presentation thread, once the program thread has
// parked: closes the device. Sound still queued is cut off, and the blocks
// of every queue are freed with the table of sound objects.
void StopAudio();

bool AudioStarted();

// Feeder: the device mixes again (before a block is handed over), or no
// longer (once every source is silent). Each does nothing when the device
// already does so or cannot pause.
void ResumeAudioDevice();
void PauseAudioDevice();
// Whether the device mixes now: from the start until it is first paused,
// and while resumed.
bool AudioDeviceMixing();
// Whether the device can be paused (the library has the calls).
bool AudioDeviceCanPause();

}  // namespace terrivox
