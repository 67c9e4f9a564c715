/*
 * Turns freeglut keyboard callbacks into the program's key calls. Character keys pass through with
 * the modifier mask narrowed to Shift, Ctrl and Alt. Special keys are looked up in a table, and
 * keys the table lacks are dropped. When a picture action is installed, F12 runs it on press and
 * is swallowed on both press and release, so the program never sees that key.
 */
#include "host/keyboard_callbacks.h"

#include <GL/freeglut.h>

#include <atomic>

namespace terrivox {

// The program's modifier bits equal freeglut's, so WindowModifiers can pass the masked value
// through unchanged.
static_assert(kShiftModifier == GLUT_ACTIVE_SHIFT && kCtrlModifier == GLUT_ACTIVE_CTRL &&
              kAltModifier == GLUT_ACTIVE_ALT);

namespace {

struct GlutSpecialKey {
  int glutKey;
  SpecialKey key;
};

// clang-format off
constexpr GlutSpecialKey kSpecialKeys[] = {
    {GLUT_KEY_F1, SpecialKey::F1},           {GLUT_KEY_F2, SpecialKey::F2},
    {GLUT_KEY_F3, SpecialKey::F3},           {GLUT_KEY_F4, SpecialKey::F4},
    {GLUT_KEY_F5, SpecialKey::F5},           {GLUT_KEY_F6, SpecialKey::F6},
    {GLUT_KEY_F7, SpecialKey::F7},           {GLUT_KEY_F8, SpecialKey::F8},
    {GLUT_KEY_F9, SpecialKey::F9},           {GLUT_KEY_F10, SpecialKey::F10},
    {GLUT_KEY_F11, SpecialKey::F11},         {GLUT_KEY_F12, SpecialKey::F12},
    {GLUT_KEY_LEFT, SpecialKey::Left},       {GLUT_KEY_UP, SpecialKey::Up},
    {GLUT_KEY_RIGHT, SpecialKey::Right},     {GLUT_KEY_DOWN, SpecialKey::Down},
    {GLUT_KEY_PAGE_UP, SpecialKey::PageUp},  {GLUT_KEY_PAGE_DOWN, SpecialKey::PageDown},
    {GLUT_KEY_HOME, SpecialKey::Home},       {GLUT_KEY_END, SpecialKey::End},
    {GLUT_KEY_INSERT, SpecialKey::Insert},   {GLUT_KEY_SHIFT_L, SpecialKey::LeftShift},
    {GLUT_KEY_SHIFT_R, SpecialKey::RightShift}, {GLUT_KEY_CTRL_L, SpecialKey::LeftCtrl},
    {GLUT_KEY_CTRL_R, SpecialKey::RightCtrl},   {GLUT_KEY_ALT_L, SpecialKey::LeftAlt},
    {GLUT_KEY_ALT_R, SpecialKey::RightAlt},
};
// clang-format on

// The window library's modifier mask. It also reports a Super bit, which on
// X11 is set while Num Lock is on; that bit means nothing here.
int WindowModifiers() { return glutGetModifiers() & (kShiftModifier | kCtrlModifier | kAltModifier); }

// Plugged in by the window's owner; read on the window thread.
std::atomic<PictureKeyAction> pictureKeyAction{nullptr};

// Whether the key is the picture key, taken by its action.
bool TakenAsPictureKey(SpecialKey key, bool press) {
  // Only F12 can be taken, and without an installed action it reaches the program like any other
  // key.
  if (key != SpecialKey::F12) return false;
  const PictureKeyAction action = pictureKeyAction.load(std::memory_order_acquire);
  if (action == nullptr) return false;
  // The action runs on press only, but the release is swallowed too, so the program never gets a
  // release without its press.
  if (press) action();
  return true;
}

}  // namespace

void InstallPictureKey(PictureKeyAction action) { pictureKeyAction.store(action, std::memory_order_release); }

// A linear search of the table. Keys it lacks give nullopt, which the down and up handlers ignore.
std::optional<SpecialKey> GlutSpecialKeyOf(int glutKey) {
  for (const GlutSpecialKey& special : kSpecialKeys) {
    if (special.glutKey == glutKey) return special.key;
  }
  return std::nullopt;
}

KeyCode SpecialKeyCode(int glutKey) {
  const std::optional<SpecialKey> key = GlutSpecialKeyOf(glutKey);
  return key ? SpecialKeyCode(*key) : 0;
}

void SpecialKeyDown(int glutKey) {
  const std::optional<SpecialKey> key = GlutSpecialKeyOf(glutKey);
  if (key && !TakenAsPictureKey(*key, true)) SpecialKeyDown(*key);
}

void SpecialKeyUp(int glutKey) {
  const std::optional<SpecialKey> key = GlutSpecialKeyOf(glutKey);
  if (key && !TakenAsPictureKey(*key, false)) SpecialKeyUp(*key);
}

// The mouse position arguments are unused.
void KeyboardDownCallback(unsigned char key, int, int) { CharacterKeyDown(key, WindowModifiers()); }
void KeyboardUpCallback(unsigned char key, int, int) { CharacterKeyUp(key, WindowModifiers()); }
void SpecialDownCallback(int key, int, int) { SpecialKeyDown(key); }
void SpecialUpCallback(int key, int, int) { SpecialKeyUp(key); }

}  // namespace terrivox
