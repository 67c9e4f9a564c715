#pragma once
// F12 in the window: a picture of the visible page as a PNG in the page's
// exact palette colours, each page pixel a 4 × 4 square (1280 × 800 for the
// game's page), in the pictures folder ($XDG_PICTURES_DIR as xdg-user-dir
// answers it, else ~/Pictures) as terrivox-YYYYMMDD-HHMMSS.png. The game
// sees no key and plays no tone for it. The page is copied on the window
// thread at the press and written on a thread of its own; a picture that
// cannot be written changes nothing, is said on standard error, and the
// game goes on. A press while the last picture is still being written is
// ignored. A name that is taken (by a file, a link, a pipe) is skipped.

#include <ctime>
#include <string>

#include "replay/page_png.h"

namespace terrivox {

inline constexpr int kScreenshotScale = 4;

// Writes the picture, scaled, as a new file in the folder (made when
// missing) named terrivox-YYYYMMDD-HHMMSS.png, or -2 ... -99 before the
// extension when that is taken (CreateFreeFile: never through a link).
// False with a message naming the path and the reason; a file that cannot
// be written whole is removed again.
bool SaveScreenshot(const PagePicture& picture, const std::string& folder, std::time_t when, std::string* path,
                    std::string* problem);

// Installs F12 as the picture key (window thread or before the window).
void InstallScreenshotKey();

}  // namespace terrivox
