// The find panel over the sample document in its window, offscreen: a word typed into the find field is found
// twice and each match selected, replace all changes every occurrence as one undo step, the place boxes follow the
// selection box, the pattern field draws its elements as badges, and assistive technology reads every control by its
// label.
#include <QAccessible>
#include <QCheckBox>
#include <QRegularExpression>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <vector>

#include "features/styles/LWStyleSetManager.h"
#include "find/actions/LWFindAction.h"
#include "find/actions/LWFindActionManager.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexRepresentation.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/Alert.h"
#include "ui/find/LWNewFindPanel.h"
#include "ui/find/LWRegexEditor.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"
#include "app/AppTestSupport.h"

namespace {

std::u16string mainText(LWTavrenDocument& document) {
  return std::u16string(document.textModel()->text()->string().view());
}

size_t count(const std::u16string& text, const std::u16string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

}  // namespace

class FindPanelTests : public QObject {
  Q_OBJECT

  // Saved find actions go to a private application-support folder.
  std::unique_ptr<apptest::FreshAccount> account_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWNewFindPanel* panel_ = nullptr;

  LWTextLocationRange selection() {
    LWTextLocationRange range{};
    document_->getCurrentEditorDocumentPart(&range);
    return range;
  }
  QPushButton* button(const char* name) { return panel_->findChild<QPushButton*>(name); }
  QCheckBox* box(const char* name) { return panel_->findChild<QCheckBox*>(name); }

 private slots:
  void init() {
    account_ = std::make_unique<apptest::FreshAccount>();
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren", pf::String(),
        &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->resize(900, 1000);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    document_->ensureLaidOut();
    panel_ = new LWNewFindPanel;
    panel_->setFrontDocumentProvider([this] { return document_.get(); });
    panel_->showPanel();
    QVERIFY(QTest::qWaitForWindowExposed(panel_));
  }
  void cleanup() {
    delete panel_;
    delete window_;
    panel_ = nullptr;
    window_ = nullptr;
    document_ = nullptr;
    account_.reset();
  }

  void aTypedWordIsFoundTwiceThenReplacedEverywhereInOneUndoStep() {
    QTest::keyClicks(panel_->searchField(), "chapter");
    QCOMPARE(panel_->searchField()->plainTextRepresentation().utf8(), std::string("chapter"));
    QVERIFY(panel_->canFind());
    QTest::mouseClick(button("findNextButton"), Qt::LeftButton);
    const LWTextLocationRange first = selection();
    QCOMPARE(first.length, 7u);
    QCOMPARE(panel_->caption(), QString());
    QTest::mouseClick(button("findNextButton"), Qt::LeftButton);
    const LWTextLocationRange second = selection();
    QCOMPARE(second.length, 7u);
    QVERIFY(second.location.rootOffset > first.location.rootOffset);
    QTest::mouseClick(button("findPreviousButton"), Qt::LeftButton);
    QCOMPARE(selection().location.rootOffset, first.location.rootOffset);

    const std::u16string before = mainText(*document_);
    // Case is ignored by default: "Chapter" is replaced too.
    const size_t occurrences = count(before, u"chapter") + count(before, u"Chapter");
    QVERIFY(occurrences >= 10);
    QTest::keyClicks(panel_->replaceField(), "part");
    QTest::mouseClick(button("replaceAll"), Qt::LeftButton);
    // Every one in the main text, and those in the notes and cells.
    QVERIFY(panel_->caption().endsWith(" Replaced"));
    QVERIFY(panel_->caption().section(' ', 0, 0).toULongLong() > occurrences);
    QCOMPARE(count(mainText(*document_), u"chapter") + count(mainText(*document_), u"Chapter"), size_t(0));
    QCOMPARE(count(mainText(*document_), u"part"), count(before, u"part") + occurrences);
    // The selection is at the last replacement.
    QCOMPARE(selection().length, 4u);
    document_->undo();
    QCOMPARE(mainText(*document_), before);

    // A word that is nowhere: the caption says so.
    panel_->searchField()->selectAll();
    QTest::keyClicks(panel_->searchField(), "zzzq");
    QTest::mouseClick(button("findNextButton"), Qt::LeftButton);
    QCOMPARE(panel_->caption(), QString("Nothing found"));
    QTest::mouseClick(button("replaceAll"), Qt::LeftButton);
    QCOMPARE(panel_->caption(), QString("Nothing replaced"));
  }

  void thePlaceBoxesFollowTheSelectionBoxAndAnEmptySearchSaysWhy() {
    // Every part box off: nothing to search.
    for (const char* name : {"searchInside_mainText", "searchInside_notes", "searchInside_autotitles",
                             "searchInside_headersAndFooters", "searchInside_citations", "searchInside_hyperlinks"})
      box(name)->setChecked(false);
    QTest::keyClicks(panel_->searchField(), "once");
    QTest::mouseClick(button("findNextButton"), Qt::LeftButton);
    QCOMPARE(panel_->caption(), QString("Find field empty or no search location specified"));
    // The selection box forces main text on, notes and headers off, and disables them; unchecking restores them.
    box("searchInside_notes")->setChecked(true);
    box("searchInside_selection")->setChecked(true);
    QVERIFY(box("searchInside_mainText")->isChecked() && !box("searchInside_mainText")->isEnabled());
    QVERIFY(!box("searchInside_notes")->isChecked() && !box("searchInside_notes")->isEnabled());
    QCOMPARE(panel_->matchLocation(), uint16_t(LWMatchLocationSelection | LWMatchLocationDocumentText));
    box("searchInside_selection")->setChecked(false);
    QVERIFY(!box("searchInside_mainText")->isChecked() && box("searchInside_mainText")->isEnabled());
    QVERIFY(box("searchInside_notes")->isChecked());
    // Use Selection for Find takes the document's selection and the default options.
    panel_->setMatchOptions(LWRegexWholeWords);
    QVERIFY(document_->findNextOccurrenceOfRegex(
        LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("Tuesday")}, "", false, true, false, 1, 1,
                                        true).get(),
        nullptr, 0, LWMatchLocationDocumentText, false));
    panel_->useSelectionForFind();
    QCOMPARE(panel_->searchField()->plainTextRepresentation().utf8(), std::string("Tuesday"));
    QCOMPARE(panel_->matchOptions(), uint16_t(LWRegexIgnoreCase));
    QCOMPARE(panel_->matchLocation() & LWMatchLocationNotes, int(LWMatchLocationNotes));
  }

  void elementsAreInsertedFromTheMenuAndDrawnAsBadges() {
    LWRegexEditor* field = panel_->searchField();
    QTest::keyClicks(field, "ab");
    QMenu* menu = panel_->findChild<QMenu*>("search_insertElementMenu");
    QVERIFY(menu);
    for (QAction* item : menu->actions())
      if (item->objectName() == "Digit") item->trigger();
    QTest::keyClicks(field, "c");
    QCOMPARE(field->plainTextRepresentation().utf8(), std::string("ab\\dc"));
    const pf::AttributedString& shown = field->representation();
    QCOMPARE(shown.string().characterAtIndex(2), kLWRegexGlyphCharacter);
    auto* glyph = pf::cast<LWRegexInlineGlyph>(shown.borrowedAttributeAtIndex(kLWRegexCustomInlineKey, 2));
    QVERIFY(glyph);
    QCOMPARE(LWRegexEditor::badgeLabel(*glyph), QString("0-9"));
    // Backspace deletes the last letter, then the badge as a whole; grouping a selection draws its brackets.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->plainTextRepresentation().utf8(), std::string("ab"));
    field->selectAll();
    field->groupSelection();
    QVERIFY(field->representation().length() > 2);
    for (QAction* item : menu->actions())
      if (item->objectName() == "Any character") item->trigger();
    // The panel as drawn, with the elements' pictures in the field: kept for the eye, probed for the light fill of
    // the pictures' tiles (the any-character picture; the group's brackets are dark).
    QImage image = panel_->grab().toImage();
    const QString out = qEnvironmentVariable("TAVREN_FIND_PANEL_SHOT");
    if (!out.isEmpty()) image.save(out);
    const QImage fieldImage = field->grab().toImage();
    int badgePixels = 0;
    for (int y = 0; y < fieldImage.height(); ++y)
      for (int x = 0; x < fieldImage.width(); ++x)
        if (fieldImage.pixelColor(x, y) == QColor(228, 235, 250)) ++badgePixels;
    QVERIFY2(badgePixels > 50, qPrintable(QString::number(badgePixels)));
    // The group's brackets are dark pictures near the field's start; right to left, the pattern is laid out from the
    // right edge with the brackets' mirrored pictures.
    auto darkColumns = [](const QImage& image) {
      std::vector<int> xs;
      for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
          if (image.pixelColor(x, y) == QColor(58, 84, 150)) {
            xs.push_back(x);
            break;
          }
      return xs;
    };
    const std::vector<int> leftToRight = darkColumns(fieldImage);
    QVERIFY(!leftToRight.empty() && leftToRight.back() < fieldImage.width() / 3);
    field->setRightToLeft(true);
    const QImage mirrored = field->grab().toImage();
    if (!out.isEmpty()) mirrored.save(QString(out).replace(".png", "-rtl.png"));
    const std::vector<int> rightToLeft = darkColumns(mirrored);
    QVERIFY(!rightToLeft.empty() && rightToLeft.front() > 2 * fieldImage.width() / 3);
    field->setRightToLeft(false);
  }

  void escapeStopsALongSearchAndWhatIsTypedMeanwhileIsHeldBack() {
    std::u16string runs;
    for (int i = 0; i < 100; ++i) runs += u"aaaaaaaaaaaaaaaaaaaaaaaa ";
    document_->typeStringAtSelection(pf::String(runs));
    const std::u16string before = mainText(*document_);
    // (a|a)*\d from the first run of "a"s, in small slices: every "a" is matched two ways, so without the stop it
    // would run for many thousands of slices.
    auto aOrA = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("a"), LWRegexOr::regexor(),
                                                 LWRegexLiteral::literalWithString("a")},
                                                "", false, true, false, 0, 0, true);
    panel_->searchField()->setRegex(LWRegexGroup::groupWithElements({aOrA, pf::make<LWRegexDigit>()}, "", false, true,
                                                                    false, 1, 1, true));
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
    document_->setSearchSliceSteps(1000);
    // A letter typed into the document, then Escape, while the search runs.
    QTimer::singleShot(20, [this] {
      QCoreApplication::postEvent(window_->documentView(), new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
      QCoreApplication::postEvent(panel_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    QTest::mouseClick(button("findNextButton"), Qt::LeftButton);
    QCOMPARE(panel_->caption(), QString("Search stopped"));
    QVERIFY(!panel_->isSearching());
    QCOMPARE(mainText(*document_), before);
    // Left to its work limit, a search says where it stopped, and a replace all there replaces nothing.
    document_->setSearchWorkLimit(200000);
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
    QTest::mouseClick(button("findNextButton"), Qt::LeftButton);
    QCOMPARE(panel_->caption(), QString("Search stopped at page 1: work limit reached"));
    QTest::keyClicks(panel_->replaceField(), "z");
    QTest::mouseClick(button("replaceAll"), Qt::LeftButton);
    QCOMPARE(panel_->caption(), QString("Nothing replaced: search stopped at page 1: work limit reached"));
    QCOMPARE(mainText(*document_), before);
  }

  void formattingInTheFindFieldReachesTheSearchAndTheSavedAction() {
    // The fields offer the document's character styles (the application's style manager lists them in the field's
    // menu; without it the menu's style submenu is disabled and the style is set directly).
    LWRegexEditor* field = panel_->searchField();
    QVERIFY(field->styleSet() == document_->textModel()->styleSet());
    QMenu* menu = field->makeContextMenu();
    QVERIFY(!menu->findChild<QMenu*>("characterStyleMenu")->isEnabled());
    delete menu;
    pf::Ref<pf::Object> body;
    for (const pf::Ref<pf::Object>& style : *field->styleSet()->styles(LWStyleKind::character))
      if (auto* s = dynamic_cast<LWStyle*>(style.get()); s && s->styleName() == pf::String("Body")) body = style;
    QVERIFY(body);
    field->setCharacterAttribute(body, kCharacterStyleKey);
    QVERIFY(field->hasFormatting());
    QCOMPARE(field->attributesSummery(), QString("Character Style: \"Body\""));
    // Only "Anything" in that style: the next run in the style is found.
    for (QAction* item : panel_->findChild<QMenu*>("search_insertElementMenu")->actions())
      if (item->objectName() == "Anything") item->trigger();
    QTest::mouseClick(button("findNextButton"), Qt::LeftButton);
    QCOMPARE(panel_->caption(), QString());
    QVERIFY(selection().length > 0);
    // With a marker the sample's text does not have (chosen from the field's menu), nothing is found.
    menu = field->makeContextMenu();
    QAction* marker = nullptr;
    for (QAction* item : menu->findChild<QMenu*>("markerMenu")->actions())
      if (!item->isSeparator() && item->isEnabled() && item->data().toInt() == 1) marker = item;
    QVERIFY(marker);
    marker->trigger();
    delete menu;
    QCOMPARE(field->characterAttributes()->objectForKey(kMarkerKey),
             static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(1)));
    QTest::mouseClick(button("findNextButton"), Qt::LeftButton);
    QCOMPARE(panel_->caption(), QString("Nothing found"));
    // Saved and loaded, the action keeps the style by name and the marker as an override.
    panel_->askForName = [](const QString&, const pf::String&) { return pf::String("Marked body"); };
    panel_->saveFindActionButton();
    pf::Ref<LWFindAction> saved = LWFindActionManager::findActions().loadFindActionWithName("Marked body");
    QVERIFY(saved);
    QCOMPARE(QString::fromStdString(saved->findCharacterStyleName().utf8()), QString("Body"));
    QVERIFY(saved->findCharacterOverrides()->containsKey(kMarkerKey));
    QVERIFY(!saved->findCharacterOverrides()->containsKey(kCharacterStyleKey));
    QTest::mouseClick(panel_->findChild<QPushButton*>("search_clearFormatting"), Qt::LeftButton);
    QVERIFY(!field->hasFormatting());
    panel_->setFindAction(*saved);
    QCOMPARE(field->attributesSummery(), field->toolTip());
    QVERIFY(field->attributesSummery().startsWith("Character Style: \"Body\"\nMarker: "));
  }

  void aSavedFindActionLoadsBackIntoThePanel() {
    QTest::keyClicks(panel_->searchField(), "twice");
    QTest::keyClicks(panel_->replaceField(), "two times");
    panel_->setMatchOptions(LWRegexWholeWords);
    panel_->askForName = [](const QString& title, const pf::String&) {
      return title == "Save Find Action" ? pf::String("Twice") : pf::String();
    };
    int asked = 0;
    panel_->confirmReplace = [&](const QString&, const QString&) { return ++asked, false; };
    panel_->saveFindActionButton();
    QVERIFY(LWFindActionManager::findActions().existsWithName("Twice"));
    // Saving again under the name asks first; cancelling keeps the file.
    panel_->saveFindActionButton();
    QCOMPARE(asked, 1);
    panel_->searchField()->setRegex(nullptr);
    panel_->setMatchOptions(0);
    panel_->chooseName = [](const QString&, const std::vector<pf::String>& names) {
      return names.empty() ? pf::String() : names.front();
    };
    panel_->loadFindActionButton();
    QCOMPARE(panel_->searchField()->plainTextRepresentation().utf8(), std::string("twice"));
    QCOMPARE(panel_->replaceField()->plainTextRepresentation().utf8(), std::string("two times"));
    QCOMPARE(panel_->matchOptions(), uint16_t(LWRegexWholeWords));
    QCOMPARE(panel_->findActionName().utf8(), std::string("Twice"));
    // A name that cannot be a file name in the folder: the save's alert, nothing written anywhere.
    std::vector<pf::String> alerts;
    pf::setAlertHandler([&](const pf::Alert& alert) { alerts.push_back(alert.title); });
    for (const char* bad : {"../Outside", "sub/dir", ".hidden"}) {
      panel_->askForName = [bad](const QString&, const pf::String&) { return pf::String(bad); };
      panel_->saveFindActionButton();
    }
    pf::setAlertHandler(nullptr);
    QCOMPARE(alerts.size(), size_t(3));
    QCOMPARE(alerts.front().utf8(), std::string("Can't save Find Action"));
    QCOMPARE(LWFindActionManager::findActions().nameList().size(), size_t(1));
    QVERIFY(!std::filesystem::exists(account_->supportFolder() / "Outside.findact"));
  }

  // Every control a person can reach is named by its visible label (never by an identifier), the pattern fields read
  // their text to a reader, and Escape closes the panel.
  void controlsAreNamedByTheirLabelsAndEscapeCloses() {
    const QRegularExpression identifier("^[a-z]+([A-Z_]|$)");
    int named = 0;
    for (QWidget* widget : panel_->findChildren<QWidget*>()) {
      if (!widget->isVisibleTo(panel_) || widget->focusPolicy() == Qt::NoFocus) continue;
      const QString name = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
      QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
      QVERIFY2(!identifier.match(name).hasMatch() && name != widget->objectName(), qPrintable(name));
      ++named;
    }
    QVERIFY(named >= 25);
    QCOMPARE(QAccessible::queryAccessibleInterface(panel_->searchField())->text(QAccessible::Name), QString("Find"));
    QCOMPARE(QAccessible::queryAccessibleInterface(button("findNextButton"))->text(QAccessible::Name),
             QString("Next"));
    QCOMPARE(QAccessible::queryAccessibleInterface(box("option_wholeWords"))->text(QAccessible::Name),
             QString("Whole words"));
    panel_->searchField()->setFocus();
    QTest::keyClicks(panel_->searchField(), "abc");
    QAccessibleTextInterface* field = QAccessible::queryAccessibleInterface(panel_->searchField())->textInterface();
    QVERIFY(field);
    QCOMPARE(field->text(0, field->characterCount()), QString("abc"));
    QCOMPARE(field->cursorPosition(), 3);
    int start = -1, end = -1;
    QCOMPARE(field->textAtOffset(3, QAccessible::WordBoundary, &start, &end), QString("abc"));
    QTest::keyClick(panel_->searchField(), Qt::Key_Escape);
    QTRY_VERIFY(!panel_->isVisible());
  }

  // A saved action reads its style names in the application's style set it names: a style only that set holds is
  // shown in the field, and an unknown set name falls back to the default set.
  void aSavedActionReadsItsStylesInTheNamedGlobalSet() {
    LWStyleSetManager* sets = LWStyleSetManager::sharedManager();
    sets->loadStyleSets();
    pf::Ref<LWStyleSet> shared = LWStyleSet::styleSetWithName(pf::String("Shared"));
    shared->addStyle(LWCharacterStyle::styleWithCharacterStyleName("Only Shared").get());
    const pf::String name = sets->addGlobalStyleSet(shared.get());
    auto action = [&](const char* style, const pf::String& set) {
      return pf::make<LWFindAction>(LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("a")}), nullptr,
                                    pf::String(style), set, nullptr, nullptr, pf::String(""), pf::String(""), 1, 0);
    };
    panel_->setFindAction(*action("Only Shared", name));
    QCOMPARE(panel_->searchField()->attributesSummery(), QString("Character Style: \"Only Shared\""));
    QCOMPARE(panel_->searchField()->styleSet(), shared.get());
    panel_->setFindAction(*action("Only Shared", pf::String("No Such Set")));
    QCOMPARE(panel_->searchField()->styleSet(), sets->getDefaultStyleSet());
    QVERIFY(!panel_->searchField()->hasFormatting());
  }
};

QTEST_MAIN(FindPanelTests)
#include "FindPanelTests.moc"
