#pragma once
// What a text editor asks of its owner (the multipart editor of a document, the field of a dialog): everything
// that lies outside the string. Every operation names the asking editor last and has a neutral answer, so an owner
// answers only what it knows. The undo manager and the string model provider are the two an editing owner must
// give.

#include <cstdint>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/InputManager.h"
#include "platform/foundation/Object.h"

class LWAutotitleSetup;
class LWChangeAuthor;
class LWDocumentPart;
class LWNoteStreamContainer;
class LWParagraphStyle;
class LWStrikeContainerProvider;
class LWStyle;
class LWStyleEnvironment;
class LWStyleSet;
class LWTextEditor;
class LWUndoManager;

// Whether changes are tracked and by whom, and whether tracked deletions are hidden.
class LWTrackChangesInfoProvider {
 public:
  virtual ~LWTrackChangesInfoProvider() = default;
  // The author of new insertions and deletions; null when changes are not tracked.
  virtual LWChangeAuthor* changeAuthor() const { return nullptr; }
  // Deleted text goes at once even while changes are tracked.
  virtual bool shouldHideDeletions() const { return false; }
};

class LWTextEditorOwner {
 public:
  virtual ~LWTextEditorOwner() = default;

  virtual LWStyleEnvironment* styleEnvironmentForTextEditor(LWTextEditor*) { return nullptr; }
  virtual LWStrikeContainerProvider* strikeContainerProviderForTextEditor(LWTextEditor*) { return nullptr; }
  // The receiver of input-method events, named to the input manager.
  virtual pf::TextInputClient* inputManagerClientForTextEditor(LWTextEditor*) { return nullptr; }
  virtual LWAutotitleSetup* autotitleSetupForTextEditor(LWTextEditor*) { return nullptr; }
  // The document's note streams, into which the notes of pasted text are matched; null where notes have none.
  virtual LWNoteStreamContainer* noteStreamContainerForTextEditor(LWTextEditor*) { return nullptr; }
  virtual LWTrackChangesInfoProvider* trackChangesInfoProviderForTextEditor(LWTextEditor*) { return nullptr; }
  virtual LWUndoManager* undoManagerForTextEditor(LWTextEditor*) { return nullptr; }
  virtual int64_t spellDocumentTagForTextEditor(LWTextEditor*) { return 0; }

  // The owner updates its status displays.
  virtual void adjustStatusForTextEditor(LWTextEditor*) {}
  // The owner redraws the selection, the marked text and the spelling marks.
  virtual void refreshTextMarkingsForTextEditor(LWTextEditor*) {}
  // Whether the laid-out lines show the text as it is now (no edit waits for its layout run); only then are
  // spelling marks put onto the lines in place.
  virtual bool linesAreCurrentForTextEditor(LWTextEditor*) { return true; }
  // Told before every edit.
  virtual void willPerformEditForTextEditor(LWTextEditor*) {}
  // False forbids editing: no keystroke, deletion or insertion changes the text.
  virtual bool editingEnabledForTextEditor(LWTextEditor*) { return true; }

  virtual float actualZoomPercentForTextEditor(LWTextEditor*) { return 100.0f; }
  // Where this editor's text begins in the document (the zero location for the main text).
  virtual LWTextLocation baseTextLocationForTextEditor(LWTextEditor*) { return LWTextLocation{}; }
  virtual LWDocumentPart* documentPartForTextEditor(LWTextEditor*) { return nullptr; }
  virtual int32_t selectedPageTypeForTextEditor(LWTextEditor*) { return 0; }
  virtual void showFirstPageOfType(int32_t /*pageType*/, LWTextEditor*) {}
  // The owner switches to the editor of the inline element at the selection.
  virtual void switchToSelectedInlineForTextEditor(LWTextEditor*) {}
  // True when the owner took over the move out of the text (a table cell steps into its neighbour).
  virtual bool stepOutOfTextEditor(LWTextEditor*, int32_t /*direction*/, bool /*extend*/, bool /*selectAll*/) {
    return false;
  }
  // True when editing moved into the table cell of the location (a move reached a table in the text).
  virtual bool stepIntoTableLocation(LWTextLocationEdge /*location*/, LWTextEditor*) { return false; }
  // The owner adjusts text before it is inserted.
  virtual void filterMutableAttributedStringForInsertion(pf::MutableAttributedString&, LWTextEditor*) {}
  // The owner shows the person a message (a pasted image that cannot be read).
  virtual void showAlertForTextEditor(const pf::String& /*message*/, LWTextEditor*) {}
  virtual void showLockedStyleSetAlertForTextEditor(LWTextEditor*) {}
  virtual bool editStyle(LWStyle*, LWStyleSet*, LWTextEditor*) { return false; }
};
