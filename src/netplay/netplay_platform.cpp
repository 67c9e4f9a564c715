#include "netplay/netplay_platform.h"

#include <cstdlib>

#include "frame/run_state.h"
#include "netplay/net_session.h"

namespace terrivox::netplay {

void NetplayPlatform::SleepAwaitingKey(std::uint32_t milliseconds) {
  // The pause's wait in the statement check comes here too, with the count
  // even: only a key wait gets a key.
  if ((ProgramKeyWaits.load(std::memory_order_acquire) & 1) != 0) {
    NetSession* session = ActiveSession();
    if (session != nullptr && session->OnKeyWait()) return;
  }
  inner_.SleepAwaitingKey(milliseconds);
}

void NetplayPlatform::ParkForever() {
  inner_.ParkForever();
  std::abort();  // the inner platform's never returns either
}

void NetplayPlatform::EndProcess(int status) {
  if (NetSession* session = ActiveSession()) {
    session->Farewell();
    session->LetEnderGo();
  }
  inner_.EndProcess(status);
  std::abort();
}

}  // namespace terrivox::netplay
