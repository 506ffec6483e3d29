// Format › Auto-Title: one item per flow of the front document's setup (the heading flow of each level, then the
// other flows level by level), each numbering the selection, and Edit title flows…; the autotitle palette follows the
// front document window.
#include <QMenu>

#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/palettes/LWAutotitlePalette.h"
#include "views/LWTavrenDocumentWindowController.h"

void LWTavrenAppController::rebuildNumberMenu() {
  if (!numberMenu_) return;
  numberMenu_->clear();
  LWAppDocument* front = LWTavrenDocumentController::sharedDocumentController()->currentDocument();
  LWTavrenDocument* document = front && !documentPalettesBlocked_ ? front->tavrenDocument() : nullptr;
  LWAutotitleSetup* setup = document ? document->autotitleSetup() : nullptr;
  if (!setup) {
    QAction* none = numberMenu_->addAction(localized("Edit title flows..."));
    none->setObjectName("editAutotitleFlows:");
    none->setEnabled(false);
    return;
  }
  const bool editing = document->editingEnabled();
  const bool headings = editing && document->canInsertStructureLevels();
  const bool tags = editing && document->canInsertTagLevels();
  int32_t flatIndex = 0;
  bool separated = false;
  // The flat index names the flow to the document; heading flows come first in the menu, tags after a separator.
  std::vector<std::pair<int32_t, LWAutotitleFlow*>> tagItems;
  for (const LWAutotitleSetup::Level& level : setup->levels()) {
    for (size_t i = 0; i < level.size(); ++i, ++flatIndex) {
      if (i) {
        tagItems.emplace_back(flatIndex, level[i].get());
        continue;
      }
      QAction* item = addItem(numberMenu_, toQString(level[i]->name()), "insertAutomaticNumber:");
      item->setObjectName(QStringLiteral("autotitleFlow%1").arg(flatIndex));
      item->setData(QString::number(flatIndex));
      item->setEnabled(headings);
    }
  }
  for (const auto& [index, flow] : tagItems) {
    if (!separated) numberMenu_->addSeparator();
    separated = true;
    QAction* item = addItem(numberMenu_, toQString(flow->name()), "insertAutomaticNumber:");
    item->setObjectName(QStringLiteral("autotitleFlow%1").arg(index));
    item->setData(QString::number(index));
    item->setEnabled(tags);
  }
  numberMenu_->addSeparator();
  addItem(numberMenu_, localized("Edit title flows..."), "editAutotitleFlows:")->setEnabled(editing);
}
