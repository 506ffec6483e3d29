#include "ui/attributes/LWFieldSheets.h"

#include <QWidget>

LWFieldSheets* LWFieldSheets::forWidget(const QWidget* widget) {
  // parentWidget() climbs out of a dialog to the window it was opened over.
  for (const QWidget* at = widget; at; at = at->parentWidget())
    if (auto* sheets = at->findChild<LWFieldSheets*>(QString(), Qt::FindDirectChildrenOnly)) return sheets;
  return nullptr;
}
