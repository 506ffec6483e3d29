#pragma once
// The panels of a document's citations: the citation edit panel (one citation's temporary and final texts, the
// form it shows in, its three options, and verifying the temporary text against the reference manager on the
// spot) and the Text to Citations dialog (which delimiter pair marks citations in the text). Both open over the
// document window and report their end through finished(); nothing changes in the document until the caller takes
// the result.

#include <QDialog>

#include <vector>

#include "features/bibliography/LWBibliographyScanJob.h"
#include "model/citations/LWExternalCitation.h"
#include "platform/foundation/Collections.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class LWCitationEditPanel final : public QDialog,
                                  public LWBibliographyScanJobClient,
                                  public LWBibliographyScanJobDelegate {
  Q_OBJECT

 public:
  explicit LWCitationEditPanel(QWidget* parent = nullptr);
  ~LWCitationEditPanel() override;

  // Fills the panel from the citation (an empty one to enter a citation by hand), in the attributes of the text
  // around it; the pre-text goes with a verification request.
  void setCitation(const LWExternalCitation& citation, const pf::Dictionary* surroundingAttributes,
                   const pf::String& preText);
  // The edited citation after OK: the temporary text filtered, with the option marks typed in it ("!" and the
  // others) taken as options; the record kept only while the text is the one last verified; null when the
  // temporary text is empty.
  pf::Ref<LWExternalCitation> citation() const;

  // Enables and titles the verify button and the display-mode popup as the texts and the link stand.
  void adjust();
  // Starts a verification of the temporary text, or cancels the one running.
  void verify();
  bool verifying() const { return job_ != nullptr; }

  QLineEdit* tempCitationField() const { return temp_; }
  QLineEdit* finalCitationField() const { return final_; }
  QComboBox* displayModePopup() const { return displayMode_; }
  QCheckBox* selfRemoveCheckbox() const { return selfRemove_; }
  QCheckBox* dontEncloseCheckbox() const { return dontEnclose_; }
  QCheckBox* suppressSuperscriptCheckbox() const { return suppressSuperscript_; }
  QPushButton* verifyButton() const { return verifyButton_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // LWBibliographyScanJobClient: one citation, the panel's temporary text.
  void startBlockForBibliographyScanJob(LWBibliographyScanJob* job) override;
  void stopBlockingForBibliographyScanJob(LWBibliographyScanJob* job) override;
  std::vector<pf::Ref<LWExternalCitation>> bibliographyScanJobGetCitations(LWBibliographyScanJob* job) override;
  std::vector<pf::String> bibliographyScanJobGetCitationPreTexts(LWBibliographyScanJob* job) override;
  pf::String bibliographyScanJobGetFormatName(LWBibliographyScanJob*) override { return pf::String(""); }
  bool bibliographyScanJobGetShouldGenerateBibliography(LWBibliographyScanJob*) override { return false; }
  void bibliographyScanJobSetBibliographyFormatName(LWBibliographyScanJob*, const pf::String&) override {}
  void bibliographyScanJobSetShouldGenerateBibliography(LWBibliographyScanJob*, bool) override {}
  void bibliographyScanJobSetLiveBibliographyOn(LWBibliographyScanJob*, bool) override {}
  void bibliographyScanJobApplyScan(LWBibliographyScanJob* job, const std::vector<pf::String>* tempCitations,
                                    const std::vector<pf::String>* finalCitations,
                                    const std::vector<pf::String>* xmlRecords, char bracketCharacter,
                                    bool superscript, bool partialEncloseEnabled, bool forceRenderAsFinal,
                                    bool applyBibliography, const std::vector<uint8_t>& bibliographyRTFData) override;
  // LWBibliographyScanJobDelegate
  void scanJobDone(LWBibliographyScanJob* job) override;

 private:
  void stopVerifying();
  void setControlsEnabled(bool enabled);

  QLineEdit* temp_;
  QLineEdit* final_;
  QComboBox* displayMode_;
  QCheckBox* selfRemove_;
  QCheckBox* dontEnclose_;
  QCheckBox* suppressSuperscript_;
  QPushButton* verifyButton_;
  QProgressBar* progress_;
  QPushButton* ok_;
  QPushButton* cancel_;

  pf::Ref<pf::Dictionary> surrounding_;
  pf::Ref<pf::AttributedString> originalFinal_;
  QString originalFinalText_;
  pf::String preText_;
  int32_t identification_ = 0;
  bool preferFinal_ = false;
  int32_t blockingNesting_ = 0;
  QString lastVerifiedText_;
  pf::String lastVerifiedRecord_;
  pf::Ref<LWBibliographyScanJob> job_;
};

class LWTextToCitationsDialog final : public QDialog {
  Q_OBJECT

 public:
  // "TextToCitationDefaultDelimiter" (0: curly braces).
  static void registerDefaults();
  explicit LWTextToCitationsDialog(QWidget* parent = nullptr);
  // Shows the pair chosen last; OK stores the choice.
  void prepare();
  // The opening and closing strings of the chosen pair: "{" "}", "[" "]" or "~" "~".
  std::pair<pf::String, pf::String> delimiters() const;
  QComboBox* delimiterPopup() const { return popup_; }

  void accept() override;

 private:
  QComboBox* popup_;
};
