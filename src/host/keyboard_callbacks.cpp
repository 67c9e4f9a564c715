#include "host/keyboard_callbacks.h"

#include <GL/freeglut.h>

#include "display/key_down_up.h"
#include "display/key_release.h"

namespace terrivox {

static_assert(kShiftModifier == GLUT_ACTIVE_SHIFT && kCtrlModifier == GLUT_ACTIVE_CTRL &&
              kAltModifier == GLUT_ACTIVE_ALT);

namespace {

struct SpecialKey {
  int key;
  KeyCode code;
};

constexpr SpecialKey kSpecialKeys[] = {
    {GLUT_KEY_F1, 0x3B00},          {GLUT_KEY_F2, 0x3C00},         {GLUT_KEY_F3, 0x3D00},
    {GLUT_KEY_F4, 0x3E00},          {GLUT_KEY_F5, 0x3F00},         {GLUT_KEY_F6, 0x4000},
    {GLUT_KEY_F7, 0x4100},          {GLUT_KEY_F8, 0x4200},         {GLUT_KEY_F9, 0x4300},
    {GLUT_KEY_F10, 0x4400},         {GLUT_KEY_F11, kKeyF11},       {GLUT_KEY_F12, kKeyF12},
    {GLUT_KEY_LEFT, kKeyLeft},      {GLUT_KEY_UP, kKeyUp},         {GLUT_KEY_RIGHT, kKeyRight},
    {GLUT_KEY_DOWN, kKeyDown},      {GLUT_KEY_PAGE_UP, kKeyPageUp}, {GLUT_KEY_PAGE_DOWN, kKeyPageDown},
    {GLUT_KEY_HOME, kKeyHome},      {GLUT_KEY_END, kKeyEnd},       {GLUT_KEY_INSERT, kKeyInsert},
    {GLUT_KEY_SHIFT_L, kKeyLeftShift}, {GLUT_KEY_SHIFT_R, kKeyRightShift},
    {GLUT_KEY_CTRL_L, kKeyLeftCtrl},   {GLUT_KEY_CTRL_R, kKeyRightCtrl},
    {GLUT_KEY_ALT_L, kKeyLeftAlt},     {GLUT_KEY_ALT_R, kKeyRightAlt},
};

// The window library's modifier mask. It also reports a Super bit, which on
// X11 is set while Num Lock is on; that bit means nothing here.
int WindowModifiers() { return glutGetModifiers() & (kShiftModifier | kCtrlModifier | kAltModifier); }

}  // namespace

KeyCode SpecialKeyCode(int specialKey) {
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.key == specialKey) return special.code;
  }
  return 0;
}

void SpecialKeyDown(int specialKey) {
  const KeyCode code = SpecialKeyCode(specialKey);
  if (code != 0) KeyDown(code);
}

void SpecialKeyUp(int specialKey) {
  const KeyCode code = SpecialKeyCode(specialKey);
  if (code != 0) ReleaseKeyAndCounterparts(code);
}

void KeyboardDownCallback(unsigned char key, int, int) { CharacterKeyDown(key, WindowModifiers()); }
void KeyboardUpCallback(unsigned char key, int, int) { CharacterKeyUp(key, WindowModifiers()); }
void SpecialDownCallback(int key, int, int) { SpecialKeyDown(key); }
void SpecialUpCallback(int key, int, int) { SpecialKeyUp(key); }

}  // namespace terrivox
