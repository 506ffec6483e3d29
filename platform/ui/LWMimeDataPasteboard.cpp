/*
 * Translates between pasteboard types and MIME names, and keeps the forms written here until mime
 * data is built from them. Writing goes from declareTypes() to setData(); each ends in
 * formsChanged(), where the clipboard subclass publishes a fresh QMimeData. Reading asks
 * holdsOwnForms() first: the answer comes from the stored forms when it is true, else from
 * source() through the static translators. One table of rows drives the name lookups and the order
 * of the listing.
 */
#include "platform/ui/LWMimeDataPasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {

// Each pasteboard type with the MIME name it travels under, in the order foreign data's forms are listed.
struct MimeRow {
  const char* type;
  const char* mime;
};
const MimeRow MimeRows[] = {
    {"LWTavrenAttributedStringXML", "application/x-tavren-attributed-string"},
    {"LWTavrenTableCellArrayXML", "application/x-tavren-table-cells"},
    {"LWTavrenCharacterAttributesXML", "application/x-tavren-character-attributes"},
    {"LWTavrenParagraphAttributesXML", "application/x-tavren-paragraph-attributes"},
    {"LWTavrenListAttributesXML", "application/x-tavren-list-attributes"},
    {"LWTavrenCitationPasteboardType", "application/x-tavren-citation"},
    {"TavrenExternalCitationPasteboardType", "application/x-tavren-external-citation"},
    {"CorePasteboardFlavorType 0x53524345", "application/x-tavren-reference-manager-citation"},
    {"CorePasteboardFlavorType 0x52454658", "application/x-tavren-reference-manager-records"},
    {"LWTavrenImagePasteboardType", "application/x-tavren-inline-image"},
    {"LWTavrenImageDataPasteboardType", "application/x-tavren-image-data"},
    {"NeXT smart paste pasteboard type", "application/x-tavren-smart-paste"},
    {"LWRegexXMLType", "application/x-tavren-regex"},
    {"LWRegexGroupOffsetType", "application/x-tavren-regex-group-offset"},
    {pf::PasteboardTypeRTF, "text/rtf"},
    {pf::PasteboardTypePNG, "image/png"},
    {pf::PasteboardTypeJPEG, "image/jpeg"},
    {pf::PasteboardTypeTIFF, "image/tiff"},
    {pf::PasteboardTypeFileNames, "text/uri-list"},
    {pf::PasteboardTypeString, "text/plain;charset=utf-8"},
};
// RTF as some programs name it.
const char* const AlternativeRTFMime = "application/rtf";

QByteArray bytesOf(const pf::Data& data) {
  return QByteArray(reinterpret_cast<const char*>(data.bytes()), qsizetype(data.length()));
}

pf::Ref<pf::Data> dataOf(const QByteArray& bytes) { return pf::Data::withBytes(bytes.constData(), size_t(bytes.size())); }

}  // namespace

QString LWMimeDataPasteboard::mimeTypeOf(const pf::String& type) {
  for (const MimeRow& row : MimeRows)
    if (type == row.type) return QString::fromLatin1(row.mime);
  // A type of no row travels under its own name.
  return QString::fromStdString(type.utf8());
}

// Not a full inverse of mimeTypeOf(): a name outside the table gives the null string, while
// mimeTypeOf() passes unknown types through.
pf::String LWMimeDataPasteboard::pasteboardTypeOf(const QString& mimeType) {
  for (const MimeRow& row : MimeRows)
    if (mimeType == QLatin1String(row.mime)) return pf::String(row.type);
  if (mimeType == QLatin1String(AlternativeRTFMime)) return pf::String(pf::PasteboardTypeRTF);
  return pf::String();
}

std::vector<pf::String> LWMimeDataPasteboard::typesOfMimeData(const QMimeData& mime) {
  std::vector<pf::String> types;
  for (const MimeRow& row : MimeRows) {
    const pf::String type(row.type);
    bool held = mime.hasFormat(QLatin1String(row.mime));
    // These extra tests mirror the fallbacks in dataOfMimeData(); a type accepted here without a
    // fallback there would be listed and then read as null.
    if (type == pf::PasteboardTypeRTF) held = held || mime.hasFormat(QLatin1String(AlternativeRTFMime));
    if (type == pf::PasteboardTypePNG) held = held || mime.hasImage();
    if (type == pf::PasteboardTypeFileNames) held = held || mime.hasUrls();
    // (Qt counts a list of files as text too; only real text is.)
    if (type == pf::PasteboardTypeString) held = held || mime.hasFormat(QStringLiteral("text/plain"));
    if (held) types.push_back(type);
  }
  return types;
}

pf::Ref<pf::Data> LWMimeDataPasteboard::dataOfMimeData(const QMimeData& mime, const pf::String& type) {
  const QString name = mimeTypeOf(type);
  // The exact name wins, so its bytes pass unchanged; the steps below serve forms held under
  // another name.
  if (mime.hasFormat(name)) return dataOf(mime.data(name));
  if (type == pf::PasteboardTypeRTF && mime.hasFormat(QLatin1String(AlternativeRTFMime)))
    return dataOf(mime.data(QLatin1String(AlternativeRTFMime)));
  if (type == pf::PasteboardTypeString && mime.hasFormat(QStringLiteral("text/plain")))
    return dataOf(mime.text().toUtf8());
  if (type == pf::PasteboardTypeFileNames && mime.hasUrls()) {
    QByteArray list;
    // Builds the text/uri-list layout, one encoded URL per line ended by CR LF: two files give two
    // lines.
    for (const QUrl& url : mime.urls()) list += url.toEncoded() + "\r\n";
    return dataOf(list);
  }
  if (type == pf::PasteboardTypePNG && mime.hasImage()) {
    // A picture another program offers only as an image is handed on as PNG.
    const QImage image = qvariant_cast<QImage>(mime.imageData());
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return nullptr;
    return dataOf(png);
  }
  return nullptr;
}

void LWMimeDataPasteboard::declareTypes(const std::vector<pf::String>& types) {
  declared_ = true;
  types_ = types;
  // A new declaration drops the old forms, so a type declared again has no data until setData()
  // supplies it.
  forms_.clear();
  formsChanged();
}

std::vector<pf::String> LWMimeDataPasteboard::types() const {
  // Lists what was declared, even types whose data has not been set; dataForType() answers null
  // for those.
  if (holdsOwnForms()) return types_;
  const QMimeData* mime = source();
  return mime ? typesOfMimeData(*mime) : std::vector<pf::String>();
}

bool LWMimeDataPasteboard::setData(const pf::Data& data, const pf::String& type) {
  // Only declared types are accepted: after declaring just the string type, setting RTF returns
  // false and changes nothing.
  if (!declared_ || std::find(types_.begin(), types_.end(), type) == types_.end()) return false;
  forms_[type] = bytesOf(data);
  // On the clipboard this publishes all forms again, so one declaration and three forms set make
  // four publications.
  formsChanged();
  return true;
}

pf::Ref<pf::Data> LWMimeDataPasteboard::dataForType(const pf::String& type) const {
  if (holdsOwnForms()) {
    auto it = forms_.find(type);
    return it == forms_.end() ? nullptr : dataOf(it->second);
  }
  const QMimeData* mime = source();
  return mime ? dataOfMimeData(*mime, type) : nullptr;
}

QMimeData* LWMimeDataPasteboard::makeMimeData() const {
  auto* mime = new QMimeData;
  for (const pf::String& type : types_) {
    auto it = forms_.find(type);
    if (it == forms_.end()) continue;
    // Text goes out twice: as Qt's own text here and, further down, as the stored UTF-8 bytes
    // under the row's name.
    if (type == pf::PasteboardTypeString) mime->setText(QString::fromUtf8(it->second));
    if (type == pf::PasteboardTypeFileNames) {
      QList<QUrl> urls;
      // Splitting at LF leaves the CR of a CR LF ending, which trimmed() removes; the empty piece
      // after the last ending is skipped.
      for (const QByteArray& line : it->second.split('\n'))
        if (!line.trimmed().isEmpty()) urls.append(QUrl::fromEncoded(line.trimmed()));
      mime->setUrls(urls);
      // setUrls() has already supplied text/uri-list, so the stored bytes are not set over it.
      continue;
    }
    // QByteArray shares its bytes: the forms are not copied again.
    mime->setData(mimeTypeOf(type), it->second);
  }
  return mime;
}

// --- The clipboard -------------------------------------------------------------------------------------------------

void LWClipboardPasteboard::install() {
  pf::Pasteboard::setPasteboardFactory([](const pf::String& name) -> pf::Ref<pf::Pasteboard> {
    if (name == pf::GeneralPasteboardName && QGuiApplication::clipboard()) return pf::make<LWClipboardPasteboard>();
    return nullptr;
  });
}

// published_ is a QPointer and becomes null once the mime data is deleted, so no dead address is
// compared.
bool LWClipboardPasteboard::holdsOwnForms() const {
  // Ours while the clipboard still shows what was published last; another program's once it took the clipboard.
  return published_ && QGuiApplication::clipboard()->mimeData() == published_.data();
}

const QMimeData* LWClipboardPasteboard::source() const { return QGuiApplication::clipboard()->mimeData(); }

void LWClipboardPasteboard::formsChanged() {
  QMimeData* mime = makeMimeData();
  // Recorded before setMimeData(), which takes ownership, so that holdsOwnForms() can already
  // match if a change signal arrives during that call.
  published_ = mime;
  QGuiApplication::clipboard()->setMimeData(mime);
}
