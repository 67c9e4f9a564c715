#include "desktop/screenshot.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "desktop/game_recording.h"
#include "desktop/user_folders.h"
#include "host/keyboard_callbacks.h"
#include "replay/page_png.h"

namespace terrivox {

namespace {

// Set from the press until its picture is written.
std::atomic<bool> writing{false};

void Write(std::unique_ptr<PagePicture> picture, std::time_t when) {
  const std::string folder = PicturesFolder();
  std::string problem;
  if (MakeFolders(folder, 0755, &problem)) {
    const std::string path = FreePath(folder, "terrivox-" + TimeStamp(when), ".png");
    SavePicturePng(path, *picture, 0, 0, picture->width, picture->height, kScreenshotScale, &problem);
  }
  if (!problem.empty()) SayOnStandardError("terrivox: the picture is not saved: " + problem);
  writing.store(false, std::memory_order_release);
}

void TakePicture() {
  if (writing.exchange(true, std::memory_order_acq_rel)) return;
  auto picture = std::make_unique<PagePicture>();
  if (!CopyVisiblePage(picture.get())) {
    writing.store(false, std::memory_order_release);
    return;
  }
  std::thread(Write, std::move(picture), std::time(nullptr)).detach();
}

}  // namespace

void InstallScreenshotKey() { InstallPictureKey(TakePicture); }

}  // namespace terrivox
