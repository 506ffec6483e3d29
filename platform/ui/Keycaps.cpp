#include "platform/ui/Keycaps.h"

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace pf {

namespace {

// The Latin keymap, made once; its states for the plain and the shifted level.
struct LatinKeymap {
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* plain = nullptr;
  xkb_state* shifted = nullptr;

  LatinKeymap() {
    context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return;
    const xkb_rule_names names{nullptr, nullptr, "us", nullptr, nullptr};
    keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return;
    plain = xkb_state_new(keymap);
    shifted = xkb_state_new(keymap);
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    if (shifted && shift != XKB_MOD_INVALID) xkb_state_update_mask(shifted, 1u << shift, 0, 0, 0, 0, 0);
  }
  ~LatinKeymap() {
    if (plain) xkb_state_unref(plain);
    if (shifted) xkb_state_unref(shifted);
    if (keymap) xkb_keymap_unref(keymap);
    if (context) xkb_context_unref(context);
  }
};

LatinKeymap& latinKeymap() {
  static LatinKeymap keymap;
  return keymap;
}

}  // namespace

char32_t keycapValue(const QKeyEvent& event, bool shift) {
  const quint32 code = event.nativeScanCode();
  LatinKeymap& latin = latinKeymap();
  xkb_state* state = shift ? latin.shifted : latin.plain;
  if (code != 0 && state) {
    const uint32_t c = xkb_state_key_get_utf32(state, code);
    if (c != 0) return c;
  }
  // A synthetic event: its key names a Latin letter as a capital; with Shift the capital, else the small letter.
  const int key = event.key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return shift ? char32_t(key) : char32_t(key - Qt::Key_A + 'a');
  const QString text = event.text();
  return text.isEmpty() ? 0 : char32_t(text.at(0).unicode());
}

}  // namespace pf
