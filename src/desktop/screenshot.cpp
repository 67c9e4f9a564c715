/*
 * The picture key copies the visible page once and passes the copy, with the time of the press, to
 * a detached thread that saves it. The writing flag stops further presses until that thread has
 * finished, whether the save worked or not.
 */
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
  std::string path, problem;
  if (!SaveScreenshot(*picture, PicturesFolder(), when, &path, &problem)) {
    SayOnStandardError("terrivox: the picture is not saved: " + problem);
  }
  writing.store(false, std::memory_order_release);
}

void TakePicture() {
  // The exchange tests and sets the flag in one step, so of two presses at the same moment only
  // one goes on.
  if (writing.exchange(true, std::memory_order_acq_rel)) return;
  auto picture = std::make_unique<PagePicture>();
  if (!CopyVisiblePage(picture.get())) {
    // A failed copy clears the flag here, because no writer thread will.
    writing.store(false, std::memory_order_release);
    return;
  }
  std::thread(Write, std::move(picture), std::time(nullptr)).detach();
}

}  // namespace

bool SaveScreenshot(const PagePicture& picture, const std::string& folder, std::time_t when, std::string* path,
                    std::string* problem) {
  if (!MakeFolders(folder, 0755, problem)) return false;
  const int descriptor = CreateFreeFile(folder, "terrivox-" + TimeStamp(when), ".png", path, problem);
  // A negative descriptor means CreateFreeFile has already filled *problem, so no PNG is
  // attempted.
  return descriptor >= 0 && SaveNewPicturePng(descriptor, *path, picture, kScreenshotScale, problem);
}

void InstallScreenshotKey() { InstallPictureKey(TakePicture); }

}  // namespace terrivox
