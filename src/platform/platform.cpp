#include "platform/platform.h"

#include <atomic>
#include <cstdlib>

namespace terrivox {

namespace {
std::atomic<Platform*> installed{nullptr};
}  // namespace

Platform& ThePlatform() {
  Platform* platform = installed.load(std::memory_order_acquire);
  if (platform == nullptr) std::abort();  // the entry point installs one before anything runs
  return *platform;
}

void ParkCallingThread() {
  ThePlatform().ParkForever();
  std::abort();  // not reached: the platform's park never returns
}

void EndProcess(int status) {
  ThePlatform().EndProcess(status);
  std::abort();  // not reached
}

void EndStartup(int status, std::string_view reason) {
  ThePlatform().ReportStartupFailure(reason);
  EndProcess(status);
}

void InstallPlatform(Platform* platform) { installed.store(platform, std::memory_order_release); }

}  // namespace terrivox
