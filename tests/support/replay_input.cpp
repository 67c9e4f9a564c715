/*
 * Checks the replay reader on arbitrary bytes and aborts on the first broken rule. A refused file
 * must name a line, or be the size refusal, and must leave no events. Accepted events must keep
 * file order, hold values in range and have times that never go back. A cut last line must read
 * the same as the file up to its last newline. The accepted replay, written out again with the
 * writer's line formatters, must parse to the same events.
 */
#include "support/replay_input.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/key_tap.h"
#include "replay/replay_file.h"

namespace terrivox::testing {

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "replay reader: %s\n", what.c_str());
  std::abort();
}

// The accepted file written again by the writer's lines.
std::string Rewrite(const replay::Replay& replay) {
  // The format line first, then one line per event, then an end line only if the replay ended.
  std::string text = replay::FormatLine() + "\n";
  for (const replay::ReplayEvent& event : replay.events) {
    switch (event.kind) {
      case replay::EventKind::Key: text += replay::KeyLine(event.keystroke, event.at); break;
      case replay::EventKind::Timer: text += replay::TimerLine(event.dayMilliseconds, event.at); break;
      case replay::EventKind::Turn: text += replay::TurnLine(event.battle, event.turn, event.pageHash); break;
    }
    text += "\n";
  }
  if (replay.ended) text += replay::EndLine(replay.endAt) + "\n";
  return text;
}

bool SameEvents(const replay::Replay& a, const replay::Replay& b) {
  // Counts, the end flag and the end time must match before events are compared.
  if (a.events.size() != b.events.size() || a.ended != b.ended || a.endAt != b.endAt) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    replay::ReplayEvent x = a.events[i];
    x.line = b.events[i].line;  // comments and empty lines move the lines
    if (!(x == b.events[i])) return false;
  }
  return true;
}

}  // namespace

void CheckReplayReading(std::string_view bytes) {
  replay::Replay replay;
  std::string problem;
  if (!replay::ParseReplay(bytes, &replay, &problem)) {
    // rfind at position 0 tests for a "line " prefix.
    if (problem.rfind("line ", 0) != 0 && problem != "the file is over 16 MiB") {
      Fail("a refusal that names no line: " + problem);
    }
    if (!replay.events.empty()) Fail("a refused file left events behind");
    return;
  }
  std::uint64_t lastAt = 0;
  std::uint32_t lastLine = 0;
  for (const replay::ReplayEvent& event : replay.events) {
    if (event.line <= lastLine) Fail("events out of the file's order");
    lastLine = event.line;
    switch (event.kind) {
      case replay::EventKind::Key:
        if (!KeyboardCanProduce(event.keystroke)) Fail("a key the keyboard cannot produce was accepted");
        break;
      case replay::EventKind::Timer:
        if (event.dayMilliseconds >= replay::kMillisecondsPerDay) Fail("a time of day past midnight was accepted");
        break;
      case replay::EventKind::Turn:
        if (event.battle == 0 || event.turn == 0) Fail("a turn line counting from 0 was accepted");
        // Turn lines carry no time, so they skip the time check and leave lastAt as it was.
        continue;  // no time
    }
    if (event.at < lastAt || event.at > replay::kMaxTime) Fail("a time going back or out of range was accepted");
    lastAt = event.at;
  }
  if (replay.lastLineCut) {
    // Only a last line without its break, with no end line before it, is
    // left out: the file read to its last break is the same and whole.
    const std::size_t lastBreak = bytes.rfind('\n');
    // A cut line needs bytes that do not end in a newline, at least one newline before the cut,
    // and no end line.
    if (bytes.empty() || bytes.back() == '\n' || lastBreak == std::string_view::npos || replay.ended) {
      Fail("a line was left out that was not cut");
    }
    replay::Replay whole;
    // The prefix up to the last newline must be accepted, must not be cut itself, and must give
    // the same events.
    if (!replay::ParseReplay(bytes.substr(0, lastBreak + 1), &whole, &problem) || whole.lastLineCut ||
        !SameEvents(replay, whole)) {
      Fail("the lines before a cut line read differently without it");
    }
  }
  replay::Replay again;
  if (!replay::ParseReplay(Rewrite(replay), &again, &problem))
    Fail("the file written again is refused: " + problem);
  if (!SameEvents(replay, again)) Fail("the file written again reads differently");
}

}  // namespace terrivox::testing
