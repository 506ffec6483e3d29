#pragma once
// Menus made from contextual-action rows (editors/text/LWContextualActions.h): each row becomes an item titled by
// its "title", named after its "selector" (the item's object name), checked by its "cell-state", a submenu for its
// "subitems", a separator for a row without a title. Every item is validated when it is made; picking one sends
// its selector and represented object to perform.

#include <QMenu>
#include <functional>

#include "platform/foundation/Collections.h"

using LWContextualActionValidator = std::function<bool(const char* selector)>;
using LWContextualActionPerformer = std::function<void(const char* selector, pf::Ref<pf::Object> representedObject)>;

void LWAddItemsForContextualActions(QMenu& menu, const pf::Array& actions, const LWContextualActionValidator& validate,
                                    const LWContextualActionPerformer& perform);

// A menu manager that fills a given menu (the text's contextual menu) for its front client: the character and
// paragraph style managers the application hands out through the editing delegate.
class LWContextualMenuBuilder {
 public:
  virtual ~LWContextualMenuBuilder() = default;
  virtual void buildMenuForFrontClient(QMenu* menu) = 0;
};
