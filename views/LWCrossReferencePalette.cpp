/*
 * Runs one shared palette whose buttons act on the front document's window controller. Insert
 * buttons send it a named action, while the find buttons pass the chosen kind and a direction to
 * its document. The controller is held weakly and checked before each use, so the palette may
 * outlive it. Whatever changes the controller or the enabled state calls adjust, which works out
 * all button states afresh.
 */
#include "views/LWCrossReferencePalette.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

// A heap that shows the palette owns it; the pointer forgets it when it goes.
QPointer<LWCrossReferencePalette>& shared() {
  static QPointer<LWCrossReferencePalette> palette;
  return palette;
}

QPushButton* button(const char* title, const char* name, QWidget* parent) {
  auto* b = new QPushButton(localized(title), parent);
  b->setObjectName(name);
  b->setAccessibleName(localized(title));
  return b;
}

}  // namespace

// Creates the palette on the first request, and again if it has been deleted since.
LWCrossReferencePalette* LWCrossReferencePalette::sharedPalette() {
  if (!shared()) shared() = new LWCrossReferencePalette();
  return shared();
}

// Null when there is no palette; unlike sharedPalette, this does not create one.
LWCrossReferencePalette* LWCrossReferencePalette::existingPalette() { return shared(); }

// Does nothing without a palette, and deleting one clears the shared pointer by itself.
void LWCrossReferencePalette::releaseSharedPalette() { delete shared().data(); }

LWCrossReferencePalette::LWCrossReferencePalette() : QWidget(nullptr) {
  setObjectName("Pal_CrossReference");
  setWindowTitle(localized("Reference"));
  // A palette left open must not keep the application running after its last document window
  // closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  insertBookmark_ = button("Insert Bookmark", "crossReference_insertBookmark", this);
  insertReference_ = button("Insert Reference", "crossReference_insertReference", this);
  layout->addWidget(insertBookmark_);
  layout->addWidget(insertReference_);
  auto* box = new QGroupBox(localized("Find"), this);
  auto* boxLayout = new QVBoxLayout(box);
  kinds_ = new QButtonGroup(this);
  // The ids follow the order of the titles and are handed to findReference as the kind, so
  // reordering the list changes what each button finds.
  int id = 0;
  for (const char* title : {"All References", "Broken References", "Suspect References"}) {
    auto* radio = new QRadioButton(localized(title), box);
    radio->setAccessibleName(localized(title));
    kinds_->addButton(radio, id++);
    kindButtons_.push_back(radio);
    boxLayout->addWidget(radio);
  }
  kindButtons_.front()->setChecked(true);
  auto* row = new QHBoxLayout();
  findPrevious_ = button("Previous", "crossReference_findPrevious", box);
  findNext_ = button("Next", "crossReference_findNext", box);
  row->addWidget(findPrevious_);
  row->addWidget(findNext_);
  boxLayout->addLayout(row);
  layout->addWidget(box);
  layout->addStretch();
  connect(insertBookmark_, &QPushButton::clicked, this, [this] {
    if (front_) front_->performAction("insertBookmark:");
  });
  connect(insertReference_, &QPushButton::clicked, this, [this] {
    if (front_) front_->performAction("tavrenInsertReference:");
  });
  connect(findNext_, &QPushButton::clicked, this, [this] { find(false); });
  connect(findPrevious_, &QPushButton::clicked, this, [this] { find(true); });
  // Needs every button to exist, so it comes last.
  adjust();
}

int LWCrossReferencePalette::referenceFindType() const {
  const int id = kinds_->checkedId();
  // With no button checked the group reports -1, which is read as 0, every reference.
  return id >= 0 && id <= 2 ? id : 0;
}

void LWCrossReferencePalette::find(bool backwards) {
  if (front_ && front_->document()) front_->document()->findReference(referenceFindType(), backwards);
}

LWTavrenDocumentWindowController* LWCrossReferencePalette::frontController() const { return front_; }

void LWCrossReferencePalette::setFrontController(LWTavrenDocumentWindowController* controller) {
  front_ = controller;
  adjust();
}

void LWCrossReferencePalette::setPaletteEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  adjust();
}

void LWCrossReferencePalette::adjust() {
  LWTavrenDocument* document = front_ ? front_->document() : nullptr;
  // Inserting is also held back while the controller has a reference panel; finding is not.
  const bool insert = document && enabled_ && document->canInsertCrossReferences() && !front_->referencePanel();
  insertBookmark_->setEnabled(insert);
  insertReference_->setEnabled(insert);
  const bool find = document && enabled_;
  for (QRadioButton* radio : kindButtons_) radio->setEnabled(find);
  findNext_->setEnabled(find);
  findPrevious_->setEnabled(find);
}

void LWCrossReferencePalette::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Document state may have changed while the palette was hidden, so the buttons are worked out
  // again on showing.
  adjust();
}
