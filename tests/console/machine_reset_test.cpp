// A fresh machine within one process: the same console script run twice,
// each time on a newly made headless machine (which resets every module's
// record), leaves the same machine behind. A module whose state outlived the
// first run would change the second run's output, pages, sound or memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "console.h"
#include "display/presentation.h"
#include "frame/low_memory.h"
#include "headless/headless_machine.h"
#include "headless/recording_audio_library.h"
#include "interpreter.h"
#include "platform/platform.h"
#include "screen/screen_image.h"
#include "sound/tone_queue.h"
#include "support/console_input.h"

namespace terrivox {
namespace {

// Touches the screen and its palette, the text cursor, the keyboard (keys
// held, queued and read, the lock and insert states, the pause and its end),
// low memory, the random numbers, the timer and timed waits, the tone queue
// and the presentation; it ends paused, with keys held and queued.
constexpr std::string_view kScript =
    "SetClock 12:00:00.000\n"
    "SetScreenMode 7 0 0 1\n"
    "NextRandom\n"
    "SeedRandom 42 1\n"
    "NextRandom\n"
    "NextRandom -5 1\n"
    "SetPixel 10 10 4 2\n"
    "DrawLine 0 0 100 50 2 0 65535 1\n"
    "FillRegion 50 60 3 2 0 6\n"
    "LocateCursor 5 5 0 0 0 3\n"
    "PrintText \"Reset\" 1\n"
    "ReadPixel 10 10 1\n"
    "ReadPixel 60 60 1\n"
    "KeyDown 97\n"
    "KeyUp 97\n"
    "KeyDown 100019\n"  // Pause, ended by the next key
    "KeyDown 98\n"
    "KeyUp 98\n"
    "KeyDown 99\n"      // held at the end
    "KeyDown 100308\n"  // Alt+Enter twice: the presentation's next two steps
    "KeyDown 13\n"
    "KeyUp 13\n"
    "KeyDown 13\n"
    "KeyUp 13\n"
    "KeyUp 100308\n"
    "KeyDown 20992\n"  // Insert: insert mode on
    "KeyUp 20992\n"
    "KeyDown 100302\n"  // Scroll Lock: held, and on
    "ReadKeys 1 0 0\n"
    "SetSegment 64 1\n"
    "PeekByte 23\n"
    "PeekByte 24\n"
    "PeekByte 26\n"
    "PeekByte 28\n"
    "PlayTone 440 2\n"
    "PlayTone 880 1\n"
    "TimerSeconds\n"
    "WaitSeconds 0.5\n"
    "TimerSeconds\n"
    "NextRandom\n"
    "Dim a 20\n"
    "GetBlock 8 8 15 11 a 0 0\n"
    "ShowBytes a 20\n"
    "TextCursor\n"
    "KeyDown 100019\n";  // paused at the end

std::uint64_t Fnv(std::uint64_t hash, std::uint8_t byte) { return (hash ^ byte) * 1099511628211ull; }

// What the script printed, then the machine it leaves: the drawing page's
// pixels and palette, every sample the tone queue played, the keyboard's and
// timer's area of low memory, the segment and the presentation cells.
std::string RunAndDescribe(std::string_view script) {
  return testing::RunOnFreshConsole(script, [](std::ostream& out) {
    const ScreenImage& page = DrawingPage();
    std::uint64_t pixels = 14695981039346656037ull;
    const std::size_t count = page.pixels == nullptr ? 0 : std::size_t{page.width} * page.height;
    for (std::size_t i = 0; i < count; ++i) pixels = Fnv(pixels, LoadByte(page.pixels[i]));
    out << "page " << page.width << "x" << page.height << " " << std::hex << pixels << std::dec << "\npalette";
    for (int i = 0; i < 16 && page.palette != nullptr; ++i) out << " " << std::hex << page.palette[i] << std::dec;

    // More than the feeder's 20 ms without new frames, then every block played.
    SleepMilliseconds(21);
    PlayOutRecordedQueues();
    const SoundQueue* queue = FindSoundQueue(ToneQueueHandle.load());
    out << "\ntone queue " << ToneQueueHandle.load() << " ";
    if (queue != nullptr) {
      std::uint64_t sound = 14695981039346656037ull;
      const std::vector<std::int16_t> samples = RecordedPlayedSamples(queue->source);
      for (std::int16_t sample : samples) {
        sound = Fnv(Fnv(sound, static_cast<std::uint8_t>(sample)), static_cast<std::uint8_t>(sample >> 8));
      }
      out << samples.size() << " samples " << std::hex << sound << std::dec;
    }

    out << "\nlow memory";
    for (std::size_t offset = 0x400; offset < 0x500; ++offset) out << " " << int{LowMemoryByte(offset)};
    out << "\nsegment " << SegmentBase() << " presentation " << FullScreenMode.load() << " "
        << FullScreenRequest.load() << " " << SmoothScaling.load() << "\n";
  });
}

TEST(MachineReset, TheSameScriptTwiceLeavesTheSameMachine) {
  const std::string first = RunAndDescribe(kScript);
  const std::string second = RunAndDescribe(kScript);
  EXPECT_EQ(second, first);
  // The first run did what the script says.
  EXPECT_NE(first.find("\"a\" 97\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("error"), std::string::npos) << first;
  EXPECT_NE(first.find("samples"), std::string::npos) << first;
}

// The game on the console's machine: the console's record of a running
// game goes with the machine too.
TEST(MachineReset, TheSameGameScriptTwiceLeavesTheSameMachine) {
  constexpr std::string_view kGame =
      "PlayGame\n"
      "Type \"  \"\n"
      "ReadPixel 160 100 1\n"
      "TimerSeconds\n";
  const std::string first = RunAndDescribe(kGame);
  const std::string second = RunAndDescribe(kGame);
  EXPECT_EQ(second, first);
  // Every line ran (none was refused or unknown) and the game drew.
  EXPECT_EQ(first.find("line "), std::string::npos) << first;
  EXPECT_EQ(first.find("error"), std::string::npos) << first;
}

}  // namespace
}  // namespace terrivox
