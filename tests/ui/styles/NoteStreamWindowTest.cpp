// The note streams window offscreen, over a session of four streams: adding, deleting, renaming, shortcuts that
// conflict, reordering by a dropped row (and refusing drag data that names no row of the list), the presets (chosen,
// saved from the overrides, new, deleted: the set changes only when the session is applied, and a locked set
// refuses), and the numbering and position rules of the separation box, the starting number and the splitting
// popup. A picture of the window is written when TAVREN_SCREENSHOT_DIR is set.
#include <QtTest>
#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdlib>

#include "editing/LWStreamChangeSession.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"
#include "ui/styles/LWNoteStreamWindow.h"

namespace {

void choose(LWValuePopup* popup, int index) {
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

int32_t enumValue(const pf::Object* o) { return dynamic_cast<const LWEnum*>(o)->value(); }

// Four streams A to D over the set's first note style; A has the shortcut "N".
struct Streams {
  pf::Ref<LWStyleSet> set;
  pf::Ref<LWNoteStyle> footnotes = LWNoteStyle::styleWithNoteStyleName("Footnotes", nullptr, nullptr);
  pf::Ref<LWNoteStyle> endnotes = LWNoteStyle::styleWithNoteStyleName("Endnotes", nullptr, nullptr);
  pf::Ref<LWNoteStreamContainer> container;
  pf::Ref<LWStreamChangeSession> session;
  explicit Streams(bool locked = false) {
    const pf::Array* lists[LWStyleKindCount] = {};
    const pf::String ids[LWStyleKindCount];
    set = pf::make<LWStyleSet>("Notes", LWStyleSet::generateUniqueStyleSetID(),
                               LWStyleSetLockingState::lockingStateWithValue(locked ? 1 : 0), lists, ids);
    set->addStyle(footnotes.get());
    set->addStyle(endnotes.get());
    const auto attributes =
        pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, footnotes}});
    std::vector<pf::Ref<LWNoteStream>> streams;
    for (const char* name : {"A", "B", "C", "D"})
      streams.push_back(pf::make<LWNoteStream>(name, LWNoteStream::uniqueIdentification(), attributes.get(),
                                               pf::String(name[0] == 'A' ? "N" : ""), 1));
    container = pf::make<LWNoteStreamContainer>(streams, LWFloat::floatWithNumber(0.5f), LWBool::yes(), LWBool::no(),
                                                nullptr, nullptr);
    session = pf::make<LWStreamChangeSession>(container, set);
  }
  QString names() const {
    QString out;
    for (uint32_t i = 0; i < session->countStreams(); ++i) out += toQString(session->streamAtIndex(i)->name());
    return out;
  }
};

QString toQStringOf(const pf::String& s) { return toQString(s); }

}  // namespace

class NoteStreamWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  std::vector<pf::String> alerts_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
    pf::setAlertHandler([this](const pf::Alert& alert) { alerts_.push_back(alert.title); });
  }
  void cleanupTestCase() {
    pf::setAlertHandler(nullptr);
    pf::UserDefaults::resetStandardUserDefaults();
  }

  void streamsAreAddedDeletedAndMoved() {
    Streams s;
    LWNoteStreamWindow window;
    window.startSession(s.session.get());
    window.show();
    QCOMPARE(window.streamList->rowCount(), 4);
    QCOMPARE(window.currentStream(), s.session->streamAtIndex(0));
    QVERIFY(window.deleteStreamButton->isEnabled());
    // A new stream: untitled, the set's first note style, no shortcut, starting at 1, selected, its name edited.
    window.addStreamButton->click();
    LWNoteStream* added = s.session->streamAtIndex(4);
    QCOMPARE(window.currentStream(), added);
    QCOMPARE(toQStringOf(added->name()), QString("untitled stream"));
    QCOMPARE(added->noteStyle(), s.footnotes.get());
    QVERIFY(added->shortcut().isEmpty());
    QCOMPARE(added->startingIndex(), 1);
    QCOMPARE(window.streamList->currentRow(), 4);
    QVERIFY(window.streamList->isPersistentEditorOpen(window.streamList->item(4, 0)) || window.streamList->indexWidget(window.streamList->model()->index(4, 0)));
    window.streamList->item(4, 0)->setText("E");
    QCOMPARE(toQStringOf(added->name()), QString("E"));
    // Deleting the last row selects the new last row.
    window.deleteStreamButton->click();
    QCOMPARE(s.names(), QString("ABCD"));
    QCOMPARE(window.currentStream(), s.session->streamAtIndex(3));

    // The third of four dropped between the first and the second becomes second; just below itself, nothing.
    std::unique_ptr<QMimeData> third(LWNoteStreamList::mimeDataForRow(2));
    QVERIFY(window.dropRow(third.get(), 1));
    QCOMPARE(s.names(), QString("ACBD"));
    QCOMPARE(window.currentStream(), s.session->streamAtIndex(1));
    std::unique_ptr<QMimeData> second(LWNoteStreamList::mimeDataForRow(1));
    QVERIFY(window.dropRow(second.get(), 1));
    QCOMPARE(s.names(), QString("ACBD"));
    // Drag data that names no row of the list, or other data, is refused.
    for (const QByteArray& bytes : {QByteArray("4"), QByteArray("-1"), QByteArray("99999999999"), QByteArray("x")}) {
      QMimeData bad;
      bad.setData(LWNoteStreamWindow::kDragType, bytes);
      QVERIFY(!window.dropRow(&bad, 0));
    }
    QMimeData text;
    text.setText("1");
    QVERIFY(!window.dropRow(&text, 0));
    QVERIFY(!window.dropRow(second.get(), 5));
    QCOMPARE(s.names(), QString("ACBD"));

    // Down to one stream the Delete button is disabled; the session keeps the streams that existed as deleted.
    for (int i = 0; i < 3; ++i) window.deleteStreamButton->click();
    QCOMPARE(s.session->countStreams(), 1u);
    QVERIFY(!window.deleteStreamButton->isEnabled());
    QCOMPARE(s.session->getActualDeletedStreams().size(), 3u);
    // The document's streams are untouched.
    QCOMPARE(s.container->streams().size(), 4u);
    window.cancelButton->click();
    QVERIFY(!window.endSession());
  }

  void aShortcutInUseIsMovedOnlyWhenThePersonSaysSo() {
    Streams s;
    LWNoteStreamWindow window;
    window.startSession(s.session.get());
    QStringList asked;
    bool answer = false;
    window.askQuestion = [&](const QString& title, const QString& text, const QString&) {
      asked << title << text;
      return answer;
    };
    LWNoteStream* a = s.session->streamAtIndex(0);
    LWNoteStream* b = s.session->streamAtIndex(1);
    window.setStreamShortcut(1, "N");
    QCOMPARE(asked.value(0), QString("Shortcut already used"));
    QVERIFY(asked.value(1).contains("\"A\""));
    QCOMPARE(toQStringOf(a->shortcut()), QString("N"));
    QVERIFY(b->shortcut().isEmpty());
    answer = true;
    window.setStreamShortcut(1, "N");
    QVERIFY(a->shortcut().isEmpty());
    QCOMPARE(toQStringOf(b->shortcut()), QString("N"));
    // The list's cell shows it; an empty shortcut never asks.
    auto* cell = qobject_cast<QComboBox*>(window.streamList->cellWidget(1, 1));
    QVERIFY(cell);
    QCOMPARE(cell->currentData().toString(), QString("N"));
    asked.clear();
    window.setStreamShortcut(1, "");
    QVERIFY(asked.isEmpty() && b->shortcut().isEmpty());
  }

  void numberingAndPositionRules() {
    Streams s;
    LWNoteStreamWindow window;
    window.startSession(s.session.get());
    LWNoteAttributesForm& f = *window.form;
    LWNoteStream* a = window.currentStream();
    // Serial numbering at the bottom of the column: the starting number and the separation box can be changed.
    choose(f.numberingPopup, 0);
    QVERIFY(f.startAtIndex->isEnabled() && f.maySeparateCheckbox->isEnabled());
    f.maySeparateCheckbox->click();
    QVERIFY(a->maySeparate());
    f.startAtIndex->selectAll();
    QTest::keyClicks(f.startAtIndex, "5");
    QTest::keyClick(f.startAtIndex, Qt::Key_Return);
    QCOMPARE(a->startingIndex(), 5);
    // Restarting every section: shown off and disabled, the stored value kept; the starting number shows 1.
    choose(f.numberingPopup, 2);
    QVERIFY(!f.maySeparateCheckbox->isChecked() && !f.maySeparateCheckbox->isEnabled());
    QVERIFY(a->maySeparate());
    QVERIFY(!f.startAtIndex->isEnabled());
    QCOMPARE(f.startAtIndex->floatValue(), 1.f);
    // Restarting every page stores may-separate no.
    choose(f.numberingPopup, 1);
    QVERIFY(!a->maySeparate());
    QCOMPARE(a->attributes()->objectForKey(kMaySeperateOverride), LWBool::no());
    // At the end of the document: separation on and disabled, splitting disabled on anywhere.
    choose(f.positionPopup, 2);
    QVERIFY(f.maySeparateCheckbox->isChecked() && !f.maySeparateCheckbox->isEnabled());
    QVERIFY(!f.maySplitPopup->isEnabled());
    QCOMPARE(enumValue(f.maySplitPopup->selectedObject()), 2);
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) window.grab().save(QString(out) + "/note-streams.png");
  }

  void presetsChangeTheSetOnlyWhenApplied() {
    Streams s;
    LWNoteStreamWindow window;
    window.startSession(s.session.get());
    LWNoteAttributesForm& f = *window.form;
    LWNoteStream* a = s.session->streamAtIndex(0);
    QCOMPARE(window.presetPopup->currentText(), QString("Footnotes"));
    QVERIFY(!window.savePresetButton->isEnabled());
    // An override marks the preset; choosing another preset drops it.
    choose(f.positionPopup, 1);
    QCOMPARE(window.presetPopup->currentText(), QString("Footnotes+"));
    QVERIFY(window.savePresetButton->isEnabled());
    choose(window.presetPopup, window.presetPopup->indexOfObject(s.endnotes.get()));
    QCOMPARE(a->noteStyle(), s.endnotes.get());
    QCOMPARE(window.presetPopup->currentText(), QString("Endnotes"));
    QCOMPARE(a->attributes()->count(), 1u);
    choose(window.presetPopup, window.presetPopup->indexOfObject(s.footnotes.get()));

    // Save preset: every stream of the session on that preset follows; the stored style waits for the apply.
    choose(f.positionPopup, 1);
    window.savePresetButton->click();
    QVERIFY(!window.savePresetButton->isEnabled());
    QCOMPARE(window.presetPopup->currentText(), QString("Footnotes"));
    QCOMPARE(s.session->streamAtIndex(1)->notePosition(), 1);
    QCOMPARE(enumValue(s.footnotes->attributeForOverrideKey(kNotePositionOverride)), 0);

    // New preset: named by the person, the stream's preset from then on.
    window.askName = [](const QString& title, const QString& initial) {
      return title == "New Note Style" && initial == "Footnotes copy" ? QString("Wide") : QString();
    };
    choose(f.separatorAlignment, 3);
    window.newPresetButton->click();
    QCOMPARE(window.presetPopup->currentText(), QString("Wide"));
    QCOMPARE(toQStringOf(a->noteStyle()->styleName()), QString("Wide"));
    QCOMPARE(s.set->styles(LWStyleKind::note)->count(), 2u);
    // Delete preset: the set would lose it on apply; the stream keeps the style.
    QVERIFY(window.deletePresetButton->isEnabled());
    window.deletePresetButton->click();
    QCOMPARE(s.session->presets().size(), 2u);
    QCOMPARE(toQStringOf(a->noteStyle()->styleName()), QString("Wide"));
    // Cancelling leaves the set as it was.
    window.cancelButton->click();
    QVERIFY(!window.endSession());
    QCOMPARE(s.set->styles(LWStyleKind::note)->count(), 2u);
    QCOMPARE(enumValue(s.footnotes->attributeForOverrideKey(kNotePositionOverride)), 0);
  }

  void aLockedSetRefusesPresetCommands() {
    Streams s(true);
    LWNoteStreamWindow window;
    window.startSession(s.session.get());
    window.askName = [](const QString&, const QString&) { return QString("Never"); };
    choose(window.form->positionPopup, 1);
    alerts_.clear();
    window.savePresetButton->click();
    window.newPresetButton->click();
    window.deletePresetButton->click();
    QCOMPARE(alerts_, (std::vector<pf::String>{"Locked style set", "Locked style set", "Locked style set"}));
    QVERIFY(s.session->editedPresets().empty() && s.session->addedPresets().empty() &&
            s.session->deletedPresets().empty());
    // The stream's own override stays.
    QCOMPARE(window.presetPopup->currentText(), QString("Footnotes+"));
  }
};

QTEST_MAIN(NoteStreamWindowTest)
#include "NoteStreamWindowTest.moc"
