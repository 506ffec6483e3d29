// The match-styles sheet as a person meets it when a document with text takes another style set: the remembered
// choice preselected (a third-row choice stored under the older key shows as the second row), Cancel leaving the
// document and the stored choice as they were, a confirmed choice matching the styles that way and stored, and an
// empty document switched without a question.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <functional>

#include "document/LWTavrenDocument.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/UserDefaults.h"
#include "views/LWDocumentWindow.h"
#include "views/LWMatchStylesSheet.h"
#include "views/LWTavrenDocumentWindowController.h"

namespace {

pf::UserDefaults* defaults() { return pf::UserDefaults::standardUserDefaults(); }

// Answers the sheet once it is up: picks a row (or none) and presses OK or Cancel; records the preselected row.
struct SheetAnswer {
  int row = -1;
  bool ok = true;
  int preselected = -2;
  bool shown = false;
  void arm(QObject* context) {
    QTimer::singleShot(0, context, [this] {
      auto* sheet = qobject_cast<LWMatchStylesSheet*>(QApplication::activeModalWidget());
      if (!sheet) return;
      shown = true;
      preselected = -1;
      for (int r = 0; r < 3; ++r)
        if (sheet->choiceButton(r)->isChecked()) preselected = r;
      if (row >= 0) sheet->choiceButton(row)->setChecked(true);
      auto* buttons = sheet->findChild<QDialogButtonBox*>();
      buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
  }
};

QString paragraphStyleAt(LWTavrenDocument& document, uint32_t offset) {
  auto* style = dynamic_cast<LWStyle*>(document.textModel()->text()->attributesAtIndex(offset)->objectForKey(
      kParagraphStyleKey));
  return style ? QString::fromStdString(style->styleName().utf8()) : QString();
}

}  // namespace

class MatchStylesSheetTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;

  // A set of the same kinds as the document's, its paragraph style "Normal" with other values than the text's.
  pf::Ref<LWStyleSet> otherSet() {
    LWStyleSet* own = document_->textModel()->styleSet();
    pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String("Other"));
    for (int kind = 0; kind < LWStyleKindCount; ++kind) {
      pf::MutableArray* styles = own->styles(LWStyleKind(kind));
      for (uint32_t i = 0; styles && i < styles->count(); ++i) {
        pf::Ref<LWStyle> copy = static_cast<LWStyle*>(styles->objectAtIndex(i))->copyStyle(true);
        if (auto* paragraph = dynamic_cast<LWParagraphStyle*>(copy.get()))
          paragraph->setSpaceBefore(LWFloat::floatWithNumber(33).get());
        set->addStyle(copy.get());
      }
    }
    return set;
  }

 private slots:
  void initTestCase() {
    setenv("XDG_CONFIG_HOME", home_.path().toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
  }

  void init() {
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren", pf::String(),
        &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    defaults()->removeObjectForKey(LWMatchStylesSheet::DefaultChoiceKey);
    defaults()->removeObjectForKey(LWMatchStylesSheet::OlderDefaultChoiceKey);
  }

  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  void cancelKeepsTheDocumentAndTheStoredChoice() {
    defaults()->setInteger(2, pf::String(LWMatchStylesSheet::OlderDefaultChoiceKey));
    LWStyleSet* before = document_->textModel()->styleSet();
    const QString style = paragraphStyleAt(*document_, 0);
    pf::Ref<LWStyleSet> other = otherSet();
    SheetAnswer answer;
    answer.ok = false;
    answer.arm(this);
    document_->setStyleSetFromMenu(other.get());
    QVERIFY(answer.shown);
    // The older key's third row shows as the second row.
    QCOMPARE(answer.preselected, 1);
    QCOMPARE(document_->textModel()->styleSet(), before);
    QCOMPARE(paragraphStyleAt(*document_, 0), style);
    QVERIFY(!defaults()->objectForKey(pf::String(LWMatchStylesSheet::DefaultChoiceKey)));
  }

  // By name: the text's "Normal" becomes the set's "Normal" though its values differ; by name and values it would
  // have stayed the text's own. The choice is stored and preselected next time.
  void aConfirmedChoiceMatchesThatWayAndIsRemembered() {
    const uint32_t at = 0;
    const QString name = paragraphStyleAt(*document_, at);
    pf::Ref<LWStyleSet> other = otherSet();
    SheetAnswer answer;
    answer.row = 1;
    answer.arm(this);
    document_->setStyleSetFromMenu(other.get());
    QVERIFY(answer.shown);
    QCOMPARE(answer.preselected, 0);
    QCOMPARE(document_->textModel()->styleSet(), other.get());
    auto* style = dynamic_cast<LWStyle*>(
        document_->textModel()->text()->attributesAtIndex(at)->objectForKey(kParagraphStyleKey));
    QVERIFY(style);
    QCOMPARE(QString::fromStdString(style->styleName().utf8()), name);
    QVERIFY(other->containsStyle(style));
    QCOMPARE(defaults()->integerForKey(pf::String(LWMatchStylesSheet::DefaultChoiceKey)), int64_t(1));

    pf::Ref<LWStyleSet> third = otherSet();
    SheetAnswer again;
    again.ok = false;
    again.arm(this);
    document_->setStyleSetFromMenu(third.get());
    QCOMPARE(again.preselected, 1);
  }

  void anEmptyDocumentIsSwitchedWithoutAQuestion() {
    pf::Ref<LWTavrenDocument> empty = pf::make<LWTavrenDocument>();
    LWDocumentWindow* window = LWTavrenDocumentWindowController::makeWindowForDocument(empty);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    pf::Ref<LWStyleSet> other = otherSet();
    SheetAnswer answer;
    answer.ok = false;
    answer.arm(this);
    empty->setStyleSetFromMenu(other.get());
    QVERIFY(!answer.shown);
    QCOMPARE(empty->textModel()->styleSet(), other.get());
    QApplication::processEvents();
    delete window;
  }
};

QTEST_MAIN(MatchStylesSheetTest)
#include "MatchStylesSheetTest.moc"
