/*
 * Decides which waiting connections to close, which held hello to check next and when to look
 * again, with no clock or socket of its own. Admission keeps each waiter keyed by its rising Id,
 * and each source's waiting Ids and last-minute wrong codes. The caller reports each event through
 * Arrive, Hold, NextCheck, Wrong, Overdue and Leave, and asks NextEvent when to call again.
 * RefusalLog separately folds refusals into one line a period.
 */
#include "netplay/admission.h"

#include <algorithm>
#include <cstdio>

namespace terrivox::netplay {

namespace {

// The span behind every per-minute limit: a wrong code counts until a minute after it.
constexpr std::chrono::minutes kWindow{1};

void PruneWindow(std::deque<Admission::Time>& window, Admission::Time now) {
  while (!window.empty() && window.front() + kWindow <= now) window.pop_front();
}

}  // namespace

// Bytes 0 to 9 zero and bytes 10 and 11 0xFF mark a mapped IPv4 address, whose last four bytes are
// printed. Other 16-byte addresses print their first eight bytes as four hex groups.
std::string SourceOf(std::span<const std::uint8_t> address) {
  char text[48];
  if (address.size() == 16) {
    static constexpr std::uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::equal(address.begin(), address.begin() + 12, kMapped)) address = address.subspan(12);
  }
  if (address.size() == 4) {
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return text;
  }
  if (address.size() == 16) {
    std::snprintf(text, sizeof text, "%x:%x:%x:%x::/64", address[0] << 8 | address[1], address[2] << 8 | address[3],
                  address[4] << 8 | address[5], address[6] << 8 | address[7]);
    return text;
  }
  return "unknown";
}

// Raises zero limits to one and keeps waitingPerSource within waiting: waiting 4 with
// waitingPerSource 32 gives 4 per source.
Admission::Admission(const AdmissionLimits& limits) : limits_(limits) {
  limits_.waiting = std::max<std::size_t>(limits_.waiting, 1);
  limits_.waitingPerSource = std::clamp<std::size_t>(limits_.waitingPerSource, 1, limits_.waiting);
  limits_.wrongPerMinutePerSource = std::max<std::size_t>(limits_.wrongPerMinutePerSource, 1);
  limits_.wrongPerMinute = std::max<std::size_t>(limits_.wrongPerMinute, 1);
}

std::vector<Admission::Id> Admission::Arrive(Id id, const std::string& source, Time now) {
  std::vector<Id> closed;
  const auto found = sources_.find(source);
  // A source at its share only displaces its own connections. Only a source below its share,
  // arriving at a full door, closes the oldest connection of the source holding the most.
  if (found != sources_.end() && found->second.waiting.size() >= limits_.waitingPerSource) {
    const Id oldest = Oldest(found->second);
    Remove(oldest);
    closed.push_back(oldest);
  } else if (waiters_.size() >= limits_.waiting) {
    if (const std::optional<Id> room = MakeRoom()) closed.push_back(*room);
  }
  Source& own = sources_[source];
  Prune(own, now);
  own.waiting.push_back(id);
  waiters_[id] = Waiter{source};
  return closed;
}

std::optional<Admission::Id> Admission::MakeRoom() {
  const Source* most = nullptr;
  for (const auto& [name, source] : sources_) {
    if (source.waiting.empty()) continue;
    // The source that holds the most; of equals, the one with the oldest connection.
    if (!most || source.waiting.size() > most->waiting.size() ||
        (source.waiting.size() == most->waiting.size() && source.waiting.front() < most->waiting.front())) {
      most = &source;
    }
  }
  if (!most) return std::nullopt;
  const Id oldest = Oldest(*most);
  Remove(oldest);
  return oldest;
}

void Admission::Hold(Id id, Time now) {
  const auto found = waiters_.find(id);
  if (found == waiters_.end()) return;
  found->second.held = true;
  found->second.heldSince = now;
}

std::optional<Admission::Check> Admission::NextCheck(Time now) {
  PruneWindow(wrong_, now);
  // Once all sources together have reached wrongPerMinute within the minute, nothing is checked
  // until the oldest of those codes ages out.
  if (wrong_.size() >= limits_.wrongPerMinute) return std::nullopt;
  std::optional<Id> best;
  std::size_t bestWrong = 0;
  for (const auto& [id, waiter] : waiters_) {  // oldest first
    if (!waiter.held) continue;
    Source& source = sources_[waiter.source];
    Prune(source, now);
    if (OpensAt(source) > now) continue;
    // The strict comparison keeps the oldest hello among sources with equally few wrong codes.
    if (!best || source.wrong.size() < bestWrong) {
      best = id;
      bestWrong = source.wrong.size();
    }
  }
  if (!best) return std::nullopt;
  Check check{*best, waiters_[*best].source};
  Remove(*best);
  return check;
}

void Admission::Wrong(const std::string& name, Time now) {
  Source& source = sources_[name];
  Prune(source, now);
  source.wrong.push_back(now);
  auto delay = limits_.firstDelay;
  // With firstDelay 100 ms and maxDelay 5 s, a third wrong code in the minute gives 400 ms. A
  // seventh doubles to 6400 ms, which the min cuts to 5 s.
  for (std::size_t i = 1; i < source.wrong.size() && delay < limits_.maxDelay; ++i) delay *= 2;
  source.gate = now + std::min(delay, limits_.maxDelay);
  wrong_.push_back(now);
  PruneWindow(wrong_, now);
  // Sources with nothing waiting and no wrong code in the last minute are
  // forgotten, so that the records stay as few as the limits allow.
  for (auto it = sources_.begin(); it != sources_.end();) {
    Prune(it->second, now);
    it = it->second.waiting.empty() && it->second.wrong.empty() ? sources_.erase(it) : std::next(it);
  }
}

std::vector<Admission::Id> Admission::Overdue(Time now) {
  std::vector<Id> overdue;
  for (const auto& [id, waiter] : waiters_) {
    if (waiter.held && waiter.heldSince + limits_.hold <= now) overdue.push_back(id);
  }
  // Removal waits until the loop ends, since erasing from waiters_ while walking it would
  // invalidate the iterator.
  for (const Id id : overdue) Remove(id);
  return overdue;
}

// The earliest of any held hello's deadline and any held hello's source opening. Both are set in
// the same pass, so opens exists whenever overdue does.
std::optional<Admission::Time> Admission::NextEvent() const {
  std::optional<Time> overdue;
  std::optional<Time> opens;
  for (const auto& [id, waiter] : waiters_) {
    if (!waiter.held) continue;
    const Time due = waiter.heldSince + limits_.hold;
    if (!overdue || due < *overdue) overdue = due;
    const Time at = OpensAt(sources_.at(waiter.source));
    if (!opens || at < *opens) opens = at;
  }
  if (!overdue) return std::nullopt;
  // The global limit pushes every opening out to when the minute's oldest wrong code leaves the
  // window.
  if (wrong_.size() >= limits_.wrongPerMinute) opens = std::max(*opens, wrong_.front() + kWindow);
  return std::min(*overdue, *opens);
}

void Admission::Leave(Id id) { Remove(id); }

std::size_t Admission::waitingFrom(const std::string& source) const {
  const auto found = sources_.find(source);
  return found == sources_.end() ? 0 : found->second.waiting.size();
}

std::size_t Admission::recentWrong(const std::string& name, Time now) {
  const auto found = sources_.find(name);
  if (found == sources_.end()) return 0;
  Prune(found->second, now);
  return found->second.wrong.size();
}

// Prefers the oldest connection that has not sent its hello yet; only when all are held is the
// oldest held one given up.
Admission::Id Admission::Oldest(const Source& source) const {
  for (const Id id : source.waiting) {
    if (!waiters_.at(id).held) return id;
  }
  return source.waiting.front();
}

// A source's record goes once nothing of it waits and no wrong code of the last minute remains, as
// in Wrong.
void Admission::Remove(Id id) {
  const auto found = waiters_.find(id);
  if (found == waiters_.end()) return;
  const auto source = sources_.find(found->second.source);
  waiters_.erase(found);
  if (source == sources_.end()) return;
  std::erase(source->second.waiting, id);
  if (source->second.waiting.empty() && source->second.wrong.empty()) sources_.erase(source);
}

void Admission::Prune(Source& source, Time now) { PruneWindow(source.wrong, now); }

// With wrongPerMinutePerSource 10 and ten wrong codes, the first at t, the source opens no earlier
// than t plus a minute, whatever its gate.
Admission::Time Admission::OpensAt(const Source& source) const {
  Time at = source.gate;
  if (source.wrong.size() >= limits_.wrongPerMinutePerSource) at = std::max(at, source.wrong.front() + kWindow);
  return at;
}

// --- The lines about refused connections ---

namespace {

struct KindText {
  const char* one;
  const char* many;
};
// Indexed by the Refused value, so the entries follow the enum's order.
constexpr KindText kKindTexts[kRefusedKinds] = {
    {"wrong join code", "wrong join codes"},
    {"with other versions", "with other versions"},
    {"that sent no hello", "that sent no hello"},
    {"silent past the hello time", "silent past the hello time"},
    {"closed before its hello", "closed before their hello"},
    {"closed to make room", "closed to make room"},
    {"held back by wrong codes", "held back by wrong codes"},
    {"after the seat was taken", "after the seat was taken"},
    {"as the listening ended", "as the listening ended"},
};

}  // namespace

std::optional<std::string> RefusalLog::Note(Refused why, std::string line, Time now) {
  // Only a refusal with nothing counted, and either a full period since the last line or no line
  // yet, is said at once.
  if (counted_ == 0 && (!lastLine_ || now - *lastLine_ >= period_)) {
    lastLine_ = now;
    return line;
  }
  ++counts_[static_cast<std::size_t>(why)];
  // The first counted line is kept so that a lone refusal is still said in full.
  if (counted_++ == 0) firstLine_ = std::move(line);
  return std::nullopt;
}

std::optional<RefusalLog::Time> RefusalLog::Due() const {
  if (counted_ == 0) return std::nullopt;
  return *lastLine_ + period_;
}

std::optional<std::string> RefusalLog::Summary(Time now) {
  if (counted_ == 0 || now < *Due()) return std::nullopt;
  std::string line;
  if (counted_ == 1) {
    line = std::move(firstLine_);
  } else {
    // 1234 ms since the last line gives tenths 12, printed as 1.2 s.
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(now - *lastLine_).count() / 100;
    line = "refused " + std::to_string(counted_) + " connections in the last " + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) + " s:";
    const char* separator = " ";
    for (std::size_t kind = 0; kind < kRefusedKinds; ++kind) {
      if (counts_[kind] == 0) continue;
      line += separator + std::to_string(counts_[kind]) + " " +
              (counts_[kind] == 1 ? kKindTexts[kind].one : kKindTexts[kind].many);
      separator = ", ";
    }
  }
  // Setting lastLine_ to now starts a fresh period, so refusals within the next one are counted
  // again.
  counts_ = {};
  counted_ = 0;
  firstLine_.clear();
  lastLine_ = now;
  return line;
}

}  // namespace terrivox::netplay
