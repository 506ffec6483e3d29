#pragma once
// The options views of the export save panels and the print panel, each made once per document window and kept:
// the plain-text options (encoding, what a missing character becomes, notes, hyperlink addresses; the first three
// kept in the user defaults), the markings option of the RTF and Word exports, the OPML options (content,
// hyperlink addresses), and the print-markers option that the print panel and the PDF export share.

#include <QComboBox>
#include <QWidget>

#include <cstdint>

class QCheckBox;

// A popup of the text encodings (LWEncoding values), with or without Unicode (UTF-16), UTF-8 and automatic
// detection.
class LWEncodingChoice final : public QComboBox {
  Q_OBJECT

 public:
  LWEncodingChoice(bool unicode, bool utf8, bool autoDetect, QWidget* parent = nullptr);
  int32_t encoding() const;
  // Selects the encoding; one the popup does not list leaves the selection as it is.
  void setEncoding(int32_t value);
};

class LWExportOptionsPanel final : public QWidget {
  Q_OBJECT

 public:
  // The user defaults of the plain-text export: "LWDefaultExportEncoding" (0, Unicode),
  // "LWDefaultExportNoMappingBehaviour" (2, a question mark), "LWDefaultPlainTextExportNotes" (on).
  static void registerDefaults();

  explicit LWExportOptionsPanel(QWidget* parent = nullptr);
  QWidget* getView() { return this; }
  int32_t getSelectedEncoding() const { return encodingPopup_->encoding(); }
  int32_t getNoMappingBehaviour() const;
  bool getExportNotes() const;
  bool getIncludeURLWithHyperlinks() const;
  // The session runs while the save panel is open: it starts from the user defaults, and stores the choices back
  // only when the panel ends with OK.
  void startSession();
  void stopSession(bool save);
  // The missing-character popup is enabled unless the encoding writes every character (Unicode, UTF-8).
  void encodingPopupChanged();

  LWEncodingChoice* encodingPopup() const { return encodingPopup_; }
  QComboBox* missingCharacterOptionPopup() const { return missingCharacterOptionPopup_; }
  QCheckBox* exportNotesCheckbox() const { return exportNotesCheckbox_; }
  QCheckBox* includeURLWithHyperlinksCheckbox() const { return includeURLWithHyperlinksCheckbox_; }

 private:
  LWEncodingChoice* encodingPopup_;
  QComboBox* missingCharacterOptionPopup_;
  QCheckBox* exportNotesCheckbox_;
  QCheckBox* includeURLWithHyperlinksCheckbox_;
};

class LWRTFExportOptionsPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit LWRTFExportOptionsPanel(QWidget* parent = nullptr);
  QWidget* rootView() { return this; }
  void setExportMarkings(bool on);
  bool exportMarkings() const;
  QCheckBox* exportMarkingsCheckbox() const { return exportMarkingsCheckbox_; }

 private:
  QCheckBox* exportMarkingsCheckbox_;
};

class LWOPMLExportOptions final : public QWidget {
  Q_OBJECT

 public:
  explicit LWOPMLExportOptions(QWidget* parent = nullptr);
  QWidget* rootView() { return this; }
  void setExportContent(bool on);
  bool exportContent() const;
  void setIncludeURLWithHyperlinks(bool on);
  bool includeURLWithHyperlinks() const;
  QCheckBox* exportContentCheckbox() const { return exportContentCheckbox_; }
  QCheckBox* includeURLWithHyperlinksCheckbox() const { return includeURLWithHyperlinksCheckbox_; }

 private:
  QCheckBox* exportContentCheckbox_;
  QCheckBox* includeURLWithHyperlinksCheckbox_;
};

// The print panel's accessory (a tab of the print dialog) and the PDF export's options: whether the text markers
// are drawn on paper and in the PDF.
class LWDocumentPrintPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit LWDocumentPrintPanel(QWidget* parent = nullptr);
  void setPrintMarkers(bool on);
  bool printMarkers() const;
  QCheckBox* printMarkersCheckbox() const { return printMarkersCheckbox_; }

 private:
  QCheckBox* printMarkersCheckbox_;
};
