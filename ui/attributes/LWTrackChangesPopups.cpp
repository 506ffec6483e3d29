/*
 * Fills two value popups from the shared instances of their enumerations and hands the chosen
 * instance back through a cast. Menu and selection are kept by the base popup. The two differ when
 * given a value they do not list: the colour popup keeps its selection, the mode popup clears it.
 */
#include "ui/attributes/LWTrackChangesPopups.h"

#include <QPainter>
#include <QPixmap>

#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWColorWell.h"

namespace {

QIcon swatch(const LWAuthorColor& color) {
  QPixmap pixmap(25, 13);
  pixmap.fill(LWColorWell::toQColor(color.cannonicColor()));
  QPainter painter(&pixmap);
  painter.setPen(QColor(64, 64, 64));
  // A one-pixel outline reaches one pixel past the given size, so 24 by 12 covers columns 0 to 24
  // and rows 0 to 12, the exact edge of the pixmap.
  painter.drawRect(0, 0, 24, 12);
  return QIcon(pixmap);
}

}  // namespace

LWAuthorColorPopup::LWAuthorColorPopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("LWAuthorColorPopup");
  setAccessibleName(titleOf("Author colour:"));
  const pf::Ref<pf::Array> colors = LWAuthorColor::allInstances();
  for (const pf::Ref<pf::Object>& value : *colors) {
    const auto* color = static_cast<const LWAuthorColor*>(value.get());
    addValueItem(toQString(color->colorName()), swatch(*color), value);
  }
}

LWAuthorColor* LWAuthorColorPopup::authorColor() const { return dynamic_cast<LWAuthorColor*>(selectedObject()); }

void LWAuthorColorPopup::setAuthorColor(const LWAuthorColor* color) {
  // selectObject sets index -1 for a value it cannot find; without this test an unlisted or null
  // colour would clear the selection.
  if (indexOfObject(color) >= 0) selectObject(color);
}

LWTrackChangesDisplayModePopup::LWTrackChangesDisplayModePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("LWTrackChangesDisplayModePopup");
  setAccessibleName(titleOf("Display mode"));
  const pf::Ref<pf::Array> modes = LWTrackChangesDisplayMode::allInstances();
  for (const pf::Ref<pf::Object>& value : *modes)
    addValueItem(titleOf(static_cast<const LWEnum*>(value.get())->stringDescription().utf8().c_str()), value);
}

LWTrackChangesDisplayMode* LWTrackChangesDisplayModePopup::trackChangesDisplayMode() const {
  return dynamic_cast<LWTrackChangesDisplayMode*>(selectedObject());
}

void LWTrackChangesDisplayModePopup::setTrackChangesDisplayMode(const LWTrackChangesDisplayMode* mode) {
  selectObject(mode);
}
