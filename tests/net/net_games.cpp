/*
 * Drives two console processes through a network game. Connect starts the host and the joiner and
 * joins them over loopback; the two drivers then type keys and, through NetStatus, check after
 * each step that neither console printed anything but host: lines. PlaySeededBattle types each key
 * on whichever machine is the input source and makes the other wait for it, while PlaySoak types
 * on a machine drawn at random. Both end in Finish, which brings the two machines to the same
 * input count and compares their turn lists. The first failure is kept in GameRun::problem and
 * stops the run.
 */
#include "net_games.h"

#include <random>

namespace terrivox::net_test {

namespace {

// The keys of a turn, without the quit.
constexpr std::string_view kBattleKeys = "12346789LRUDHPlrudhp ^";

// E.g. 'L' gives the console line Type "L".
std::string TypeLine(char key) { return std::string("Type \"") + key + "\""; }

// Lines a console should not print while a game goes well.
bool Troubled(const std::vector<std::string>& said, std::string* problem) {
  for (const std::string& line : said) {
    // Lines starting with "host: " are let through; the first other line becomes the problem.
    if (line.starts_with("host: ")) continue;
    *problem = line;
    return true;
  }
  return false;
}

// The key the host answers a question or page with; 0 in a turn.
char Answer(const std::string& stage) {
  // Title, instructions and battle-end pages take a space, the instructions question n and the
  // play-again question y.
  if (stage == "Title" || stage == "Instructions" || stage == "EndBattle") return ' ';
  if (stage == "AskInstructions") return 'n';
  if (stage == "AskPlayAgain") return 'y';
  return 0;
}

bool Status(ConsoleProcess& console, const std::vector<std::string>& lines, NetStatusLine* status, GameRun* run,
            const char* who) {
  std::vector<std::string> said;
  // When no status comes, the last line printed, if any, is added to the reason.
  if (!console.Run(lines, status, &said)) {
    run->problem = std::string(who) + " did not answer" + (said.empty() ? "" : ": " + said.back());
    return false;
  }
  if (Troubled(said, &run->problem)) {
    run->problem = std::string(who) + ": " + run->problem;
    return false;
  }
  return true;
}

std::vector<std::string> Turns(ConsoleProcess& console) {
  // The NetStatus reply marks the end of NetTurns' output; each line before it is kept as one turn
  // start.
  console.Send("NetTurns");
  console.Send("NetStatus");
  std::vector<std::string> turns;
  NetStatusLine status;
  while (std::optional<std::string> line = console.ReadLine()) {
    if (ParseNetStatus(*line, &status)) break;
    turns.push_back(*line);
  }
  return turns;
}

// Both machines at the same input, then their turn records.
bool Finish(NetPair& pair, GameRun* run) {
  NetStatusLine host, joiner;
  if (!Status(*pair.host, {}, &host, run, "host") || !Status(*pair.joiner, {}, &joiner, run, "joiner"))
    return false;
  // The larger count is the target; e.g. with the host at 40 and the joiner at 38, both wait for
  // 40, so the one behind plays what the other sent.
  const std::uint32_t inputs = std::max(host.inputs, joiner.inputs);
  const std::string wait = "NetWait " + std::to_string(inputs);
  if (!Status(*pair.host, {wait}, &host, run, "host") || !Status(*pair.joiner, {wait}, &joiner, run, "joiner")) {
    return false;
  }
  run->inputs = inputs;
  run->hostTurns = Turns(*pair.host);
  run->joinerTurns = Turns(*pair.joiner);
  // A fresh status after the turn lists gives each side's checked count.
  if (!Status(*pair.host, {}, &host, run, "host") || !Status(*pair.joiner, {}, &joiner, run, "joiner"))
    return false;
  run->hostChecked = host.checked;
  run->joinerChecked = joiner.checked;
  if (run->hostTurns != run->joinerTurns) {
    run->problem = "the machines saw different turn starts";
    return false;
  }
  run->ok = true;
  return true;
}

}  // namespace

bool NetPair::Connect(const std::string& console, std::string* problem, const std::string& hostBefore,
                      const std::string& joinerBefore) {
  host = std::make_unique<ConsoleProcess>(console);
  joiner = std::make_unique<ConsoleProcess>(console);
  if (!host->started() || !joiner->started()) {
    *problem = "cannot start " + console;
    return false;
  }
  if (!hostBefore.empty()) host->Send(hostBefore);
  if (!joinerBefore.empty()) joiner->Send(joinerBefore);
  // The first battle's first mover comes from the host's clock.
  host->Send("SetClock 10:00:00.000");
  host->Send("Host 0");
  std::string code, port;
  while (std::optional<std::string> line = host->ReadLine()) {
    if (line->starts_with("join code: ")) code = line->substr(11);
    if (line->starts_with("port: ")) port = line->substr(6);
    // A line starting with "line " is taken as the host's error and ends the connect.
    if (line->starts_with("line ")) {
      *problem = "host: " + *line;
      return false;
    }
    if (!code.empty() && !port.empty()) break;
  }
  if (code.empty() || port.empty()) {
    *problem = "the host said no code and port";
    return false;
  }
  // The joiner connects to the host's port on loopback, passing the join code quoted.
  joiner->Send("Join 127.0.0.1:" + port + " \"" + code + "\"");
  GameRun run;
  NetStatusLine status;
  // A status from each confirms that both answer and that neither printed an unexpected line.
  if (!Status(*joiner, {}, &status, &run, "joiner") || !Status(*host, {}, &status, &run, "host")) {
    *problem = run.problem;
    return false;
  }
  return true;
}

GameRun PlaySeededBattle(NetPair& pair, std::uint32_t keys, std::uint32_t seed) {
  GameRun run;
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, kBattleKeys.size() - 1);
  std::string lastStage;
  for (std::uint32_t i = 0; i < keys; ++i) {
    NetStatusLine host;
    if (!Status(*pair.host, {}, &host, &run, "host")) return run;
    // Finding the host waiting for a key in these stages counts as a failure.
    if (host.stage == "StartTurn" || host.stage == "SetUpBattle") {
      run.problem = "the host waits for a key in stage " + host.stage;
      return run;
    }
    // A battle is counted each time KeyLoop is entered from a stage other than KeyLoop or
    // DrawStep.
    if (host.stage == "KeyLoop" && lastStage != "KeyLoop" && lastStage != "DrawStep") ++run.battles;
    lastStage = host.stage;
    const char answer = Answer(host.stage);
    // Questions and pages take the host's fixed answer; in a turn a key is drawn from the seeded
    // generator, so one seed gives one key sequence as long as the stages repeat.
    const char key = answer != 0 ? answer : kBattleKeys[pick(random)];
    // Whether the host's own machine is the input source decides where the key is typed and which
    // machine follows.
    ConsoleProcess& source = host.localSource ? *pair.host : *pair.joiner;
    ConsoleProcess& other = host.localSource ? *pair.joiner : *pair.host;
    NetStatusLine typed, played;
    if (!Status(source, {TypeLine(key)}, &typed, &run, host.localSource ? "host" : "joiner")) return run;
    ++run.keysTyped;
    // The source's input count must pass the count read before typing; otherwise the key was not
    // played.
    if (typed.inputs <= host.inputs) {
      run.problem = std::string("the source's key '") + key + "' was not played";
      return run;
    }
    // The other machine waits for that same input count before the next key is chosen.
    if (!Status(other, {"NetWait " + std::to_string(typed.inputs)}, &played, &run,
                host.localSource ? "joiner" : "host")) {
      return run;
    }
  }
  // ok is set only when Finish succeeds; an earlier failure returns with ok still false.
  Finish(pair, &run);
  return run;
}

GameRun PlaySoak(NetPair& pair, std::uint32_t keys, std::uint32_t seed) {
  GameRun run;
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, kBattleKeys.size() - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  for (std::uint32_t i = 0; i < keys; ++i) {
    // The machine is drawn first, with even odds.
    const bool onHost = percent(random) < 50;
    ConsoleProcess& console = onHost ? *pair.host : *pair.joiner;
    NetStatusLine status;
    std::vector<std::string> lines;
    // Sometimes the machine first plays what the other has sent.
    if (percent(random) < 30) {
      NetStatusLine other;
      if (!Status(onHost ? *pair.joiner : *pair.host, {}, &other, &run, onHost ? "joiner" : "host")) return run;
      lines.push_back("NetWait " + std::to_string(other.inputs));
    }
    lines.push_back(TypeLine(kBattleKeys[pick(random)]));
    if (!Status(console, lines, &status, &run, onHost ? "host" : "joiner")) return run;
    ++run.keysTyped;
    // Outside the turns the host answers, once both are there.
    if (percent(random) < 10 || Answer(status.stage) != 0) {
      NetStatusLine host, joiner;
      if (!Status(*pair.host, {}, &host, &run, "host") || !Status(*pair.joiner, {}, &joiner, &run, "joiner")) {
        return run;
      }
      const std::string wait = "NetWait " + std::to_string(std::max(host.inputs, joiner.inputs));
      if (!Status(*pair.host, {wait}, &host, &run, "host") ||
          !Status(*pair.joiner, {wait}, &joiner, &run, "joiner")) {
        return run;
      }
      // The end of a battle, the play-again question, the instructions
      // question: on to the next battle.
      for (int step = 0; step < 5 && Answer(host.stage) != 0; ++step) {
        // Reaching AskInstructions counts one battle; at most five answers are typed per pass, so
        // the loop ends even if the stage keeps asking.
        if (host.stage == "AskInstructions") ++run.battles;
        if (!Status(*pair.host, {TypeLine(Answer(host.stage))}, &host, &run, "host")) return run;
      }
    }
  }
  // As in PlaySeededBattle, only Finish sets ok, after all keys have been typed.
  Finish(pair, &run);
  return run;
}

}  // namespace terrivox::net_test
