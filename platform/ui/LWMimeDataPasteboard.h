#pragma once
// Pasteboards over Qt's mime data: the window system's clipboard, and the data of a drag (written by the view that
// starts it) or of a drop (read by the view it lands on). The system's own forms travel under MIME names of our
// own; the platform's string, RTF, file-name and image forms under the usual ones, so that other programs read and
// offer them. Everything read from outside is taken as bytes and checked by the reader of each form.

#include <QByteArray>
#include <QPointer>
#include <map>
#include <vector>

#include "platform/foundation/Pasteboard.h"

class QMimeData;

class LWMimeDataPasteboard : public pf::Pasteboard {
 public:
  // A pasteboard that reads the forms of a drop's data (borrowed; it must outlive the reads) until it is written.
  explicit LWMimeDataPasteboard(const QMimeData* sourceBorrowed = nullptr) : sourceBorrowed_(sourceBorrowed) {}

  void declareTypes(const std::vector<pf::String>& types) override;
  std::vector<pf::String> types() const override;
  bool setData(const pf::Data& data, const pf::String& type) override;
  pf::Ref<pf::Data> dataForType(const pf::String& type) const override;

  // New mime data holding the forms written, for a drag or the clipboard (the caller owns it).
  QMimeData* makeMimeData() const;

  // The MIME name a pasteboard type travels under, and the pasteboard type of a MIME name (null for none).
  static QString mimeTypeOf(const pf::String& type);
  static pf::String pasteboardTypeOf(const QString& mimeType);
  // The pasteboard types foreign mime data offers, in the order of the system's forms.
  static std::vector<pf::String> typesOfMimeData(const QMimeData& mime);
  // The bytes of one form of foreign mime data; null when it does not hold it.
  static pf::Ref<pf::Data> dataOfMimeData(const QMimeData& mime, const pf::String& type);

 protected:
  // The forms written here are the ones read (else those of the source).
  virtual bool holdsOwnForms() const { return declared_; }
  virtual const QMimeData* source() const { return sourceBorrowed_; }
  virtual void formsChanged() {}

 private:
  const QMimeData* sourceBorrowed_;
  bool declared_ = false;
  std::vector<pf::String> types_;
  std::map<pf::String, QByteArray> forms_;
};

// The general pasteboard: the window system's clipboard. A write replaces what it holds; reads see what it holds
// now, ours or another program's.
class LWClipboardPasteboard final : public LWMimeDataPasteboard {
 public:
  // Installs the clipboard as the general pasteboard (other names stay in memory). Called once the application
  // exists.
  static void install();

 protected:
  bool holdsOwnForms() const override;
  const QMimeData* source() const override;
  void formsChanged() override;

 private:
  QPointer<QMimeData> published_;
};
