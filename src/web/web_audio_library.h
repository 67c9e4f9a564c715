#pragma once
// The audio library table of the browser edition: the feeder's sample
// blocks go to the page (site/terrivox-page.js), which plays them through
// the Web Audio API once the person has pressed a key or clicked, and while
// its Sound button is on. A block counts as played when its time has passed
// on the page's clock, sound or no sound, so the game's pace never depends
// on the sound.

#include "sound/audio_library.h"

namespace terrivox::web {

const AudioLibrary& WebAudioLibrary();

}  // namespace terrivox::web
