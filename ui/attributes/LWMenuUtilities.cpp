/*
 * Turns an array of action dictionaries into menu items and calls itself for nested rows.
 * Validation runs once per item while the menu is built, so the enabled state is a snapshot and
 * the menu should be filled shortly before it shows.
 */
#include "ui/attributes/LWMenuUtilities.h"

#include <string>

#include "editors/text/LWContextualActions.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

pf::String key(const char* k) { return pf::String::fromUTF8(k); }

// A missing or non-string entry gives a null QString, which the caller reads as a separator for
// the title and as an unusable selector.
QString stringOf(const pf::Dictionary& row, const char* name) {
  auto* value = dynamic_cast<pf::StringObject*>(row.objectForKey(key(name)));
  return value ? toQString(value->value()) : QString();
}

}  // namespace

void LWAddItemsForContextualActions(QMenu& menu, const pf::Array& actions, const LWContextualActionValidator& validate,
                                    const LWContextualActionPerformer& perform) {
  for (uint32_t i = 0; i < actions.count(); i++) {
    auto* row = dynamic_cast<pf::Dictionary*>(actions.objectAtIndex(i));
    if (!row) continue;
    const QString title = stringOf(*row, LWContextualActionTitleKey);
    if (title.isNull()) {
      menu.addSeparator();
      continue;
    }
    if (auto* subitems = dynamic_cast<pf::Array*>(row->objectForKey(key(LWContextualActionSubitemsKey)))) {
      QMenu* sub = menu.addMenu(title);
      sub->setObjectName(title);
      LWAddItemsForContextualActions(*sub, *subitems, validate, perform);
      // A submenu whose rows produced nothing is shown disabled instead of opening empty.
      sub->setEnabled(!sub->isEmpty());
      continue;
    }
    const std::string selector = stringOf(*row, LWContextualActionSelectorKey).toStdString();
    QAction* item = menu.addAction(title);
    item->setObjectName(QString::fromStdString(selector));
    item->setProperty("lwAction", QString::fromStdString(selector));
    if (auto* state = dynamic_cast<pf::Number*>(row->objectForKey(key(LWContextualActionCellStateKey)))) {
      item->setCheckable(true);
      // Only 1 checks the item; 0 and a mixed -1 both show unchecked.
      item->setChecked(state->intValue() == 1);
    }
    item->setEnabled(!selector.empty() && validate(selector.c_str()));
    pf::Ref<pf::Object> represented(row->objectForKey(key(LWContextualActionRepresentedObjectKey)));
    // The closure keeps its own copies, because the local selector and the caller's performer may
    // be gone when the item is picked.
    QObject::connect(item, &QAction::triggered, &menu, [perform, selector, represented] {
      perform(selector.c_str(), represented);
    });
  }
}
