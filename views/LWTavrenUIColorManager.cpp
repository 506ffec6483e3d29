/*
 * Resolves a colour type and a choice identifier to a brush. Reading starts from the identifier in
 * the user defaults, finds it in the list built for the type and ends in a plain colour or in a
 * pattern image from a cache kept for the whole process. The setters write the user defaults first
 * and post the notification afterwards, so an observer that reads back in its callback gets the
 * new value. Lookups that fail end in grey instead of an error, so painting code has no failure to
 * handle.
 */
#include "views/LWTavrenUIColorManager.h"

#include <QHash>
#include <QImage>
#include <array>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLSequentialClasses.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The position in this table is the index that typeObject uses to pair a type with its shared
// string. A type added here is recognised and gets a registered default, but it also needs a
// branch in colorDictionariesForType before it offers choices.
const char* const ColorTypes[] = {LWTavrenUIColorManager::DocumentBackgroundColorType,
                                  LWTavrenUIColorManager::FullscreenBackgroundColorType,
                                  LWTavrenUIColorManager::TemplateBrowserBackgroundColorType,
                                  LWTavrenUIColorManager::HyperlinkColorType};

// The identifier is what gets stored in the user defaults, so changing one makes stored choices
// unknown. The name key goes through localized, and the image is a bare name that patternImage
// completes with a directory and ".png".
struct PatternRow {
  const char* identifier;
  const char* nameKey;
  const char* image;
};

// The backgrounds of document windows and of the full-screen mode.
const PatternRow Backgrounds[] = {
    {"default", "Default background", "Pat_textured"},
    {"light-grey", "Light Grey (old default)", "Pat_Tavren_Tradition"},
    {"almost-white", "Almost White", "Pat_almost_white"},
    {"black-and-snow", "Black and Snow", "Pat_black_and_snow"},
    {"blue-fibers", "Blue fibers", "Pat_blue_fibers"},
    {"bluish-canvas", "Bluish Canvas", "Pat_texturedb"},
    {"cant-concentrate", "Can't Concentrate", "Pat_cant_concentrate"},
    {"dark-grey-fiber", "Dark Grey fiber", "Pat_fibers"},
    {"deep-blue", "Deep Blue", "Pat_deep_blue"},
    {"grey-cloth", "Grey Cloth", "Pat_cloth"},
    {"grey-crumpled-paper", "Grey Crumpled paper", "Pat_crumpled"},
    {"grey-fibers", "Grey fibers", "Pat_light_fibers"},
    {"marble-and-leaves", "Marble and Leaves", "Pat_marbleleaves"},
    {"notebook", "Notebook", "Pat_notebook"},
    {"On the wall", "On the wall", "Pat_flies"},
    {"parchment", "Parchment", "Pat_parchment"},
    {"light-purple", "Light purple", "Pat_Tavren_purple"},
    {"purplish-texture", "Purplish texture", "Pat_purplish_text"},
    {"set-in-stone", "Set in Stone", "Pat_set_in_stone"},
    {"simply-black", "Simply Black", "Pat_Black"},
    {"quite-white", "Quite White", "Pat_quite_white"},
    {"white-with-texture", "White with texture", "Pat_white_text"},
    {"yellow-texture", "Yellow texture", "Pat_yellow_text"},
};

// The type string itself is the prefix: the hyperlink type is stored under
// "LWTavrenHyperlinkColorType-default-color", its custom colour under the same prefix with
// "-custom-color-def".
QString defaultKey(const QString& type) { return type + "-default-color"; }
QString customKey(const QString& type) { return type + "-custom-color-def"; }

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

bool isColorType(const QString& type) {
  for (const char* known : ColorTypes)
    if (type == QLatin1String(known)) return true;
  return false;
}

// The pattern images, read once each (a missing image is remembered as missing).
const QImage* patternImage(const QString& name) {
  // The returned pointer leads into this table, and a later insertion may move its entries. Use it
  // before the next call; colorWithIdentifier copies the image into a brush at once.
  static QHash<QString, QImage> images;
  auto it = images.find(name);
  if (it == images.end()) {
    // "Pat_cloth" becomes images/Pat_cloth.png under the resources directory.
    const std::filesystem::path path = pf::resourcesDirectory() / "images" / (name.toStdString() + ".png");
    // QImage gives a null image for a file it cannot load. That null image is inserted as well, so
    // the disk is asked once per name.
    it = images.insert(name, QImage(QString::fromStdString(path.string())));
  }
  return it->isNull() ? nullptr : &*it;
}

}  // namespace

LWTavrenUIColorManager::LWTavrenUIColorManager() { registerDefaults(); }

void LWTavrenUIColorManager::registerDefaults() {
  pf::MutableDictionary registered;
  // "default" occurs in the choice list of each type in the table, so a user who has chosen
  // nothing still gets a real choice.
  for (const char* type : ColorTypes) registered.setObject(pf::box("default"), fromQString(defaultKey(type)));
  defaults().registerDefaults(registered);
}

LWTavrenUIColorManager* LWTavrenUIColorManager::sharedManager() {
  // Allocated once and not deleted, so no destructor of it runs when the program ends.
  static LWTavrenUIColorManager* manager = new LWTavrenUIColorManager;
  return manager;
}

pf::Object* LWTavrenUIColorManager::typeObject(const QString& type) {
  // Boxed on the first call and owned by this array. Later calls return the same pointers, so an
  // observer registered with typeObject and a setter that posts with it name the same object.
  static std::array<pf::Ref<pf::StringObject>, std::size(ColorTypes)> objects = [] {
    std::array<pf::Ref<pf::StringObject>, std::size(ColorTypes)> made;
    for (size_t i = 0; i < made.size(); i++) made[i] = pf::box(ColorTypes[i]);
    return made;
  }();
  for (size_t i = 0; i < objects.size(); i++)
    if (type == QLatin1String(ColorTypes[i])) return objects[i].get();
  // For an unknown type the setters post their notification with a null object.
  return nullptr;
}

std::optional<std::vector<LWTavrenUIColorManager::Choice>> LWTavrenUIColorManager::colorDictionariesForType(
    const QString& type) const {
  // Built anew for each call, because the names are localised at that moment. The caller gets its
  // own copy.
  std::vector<Choice> choices;
  if (type == QLatin1String(DocumentBackgroundColorType) || type == QLatin1String(FullscreenBackgroundColorType)) {
    for (const PatternRow& row : Backgrounds) choices.push_back({localized(row.nameKey), row.identifier, row.image, {}});
  } else if (type == QLatin1String(TemplateBrowserBackgroundColorType)) {
    // fromRgbF takes components from 0 to 1, hence the division: 129 of 255 is about 0.506. The
    // empty image name is what makes colorWithIdentifier take the plain colour.
    choices.push_back({localized("Default background"), "default", {}, QColor::fromRgbF(129 / 255.0, 158 / 255.0, 188 / 255.0, 1)});
  } else if (type == QLatin1String(HyperlinkColorType)) {
    choices.push_back({localized("Default"), "default", {}, QColor::fromRgbF(0, 0, 1, 1)});
  } else {
    return std::nullopt;
  }
  return choices;
}

QStringList LWTavrenUIColorManager::colorIdentifiersForType(const QString& type) const {
  QStringList identifiers;
  if (auto choices = colorDictionariesForType(type))
    for (const Choice& choice : *choices) identifiers.append(choice.identifier);
  return identifiers;
}

QString LWTavrenUIColorManager::colorNameWithIdentifier(const QString& identifier, const QString& type) const {
  // Tested before the lists, as no list contains the custom identifier. The type is not looked at
  // here.
  if (identifier == QLatin1String(CustomIdentifier)) return localized("Custom");
  if (auto choices = colorDictionariesForType(type))
    for (const Choice& choice : *choices)
      if (choice.identifier == identifier) return choice.name;
  return QString();
}

std::optional<QColor> LWTavrenUIColorManager::customColorForType(const QString& type) const {
  if (!isColorType(type)) return std::nullopt;
  pf::Ref<pf::Data> data = defaults().dataForKey(fromQString(customKey(type)));
  if (!data) return std::nullopt;
  // The registry must be the one setCustomColor archives with, or the class of the stored object
  // is not found again.
  pf::Ref<pf::Object> object = pf::SequentialUnarchiver::unarchiveObjectWithData(*data, LWXMLSequentialClasses::registry());
  auto* color = dynamic_cast<LWXMLColor*>(object.get());
  // The cast fails for an archive that holds some other object, and the conversion may give
  // nothing. Both end in nullopt, which colorWithIdentifier turns into grey.
  pf::Ref<LWXMLColor> rgb = color ? color->colorUsingColorSpace(LWXMLColor::ColorSpace::CalibratedRGB) : nullptr;
  if (!rgb) return std::nullopt;
  return QColor::fromRgbF(rgb->component(0), rgb->component(1), rgb->component(2), rgb->alphaComponent());
}

QBrush LWTavrenUIColorManager::colorWithIdentifier(const QString& identifier, const QString& type) const {
  if (identifier == QLatin1String(CustomIdentifier)) return QBrush(customColorForType(type).value_or(greyColor()));
  if (auto choices = colorDictionariesForType(type))
    for (const Choice& choice : *choices) {
      if (choice.identifier != identifier) continue;
      if (choice.imageName.isEmpty()) return QBrush(choice.directColor);
      if (const QImage* image = patternImage(choice.imageName)) return QBrush(*image);
      // A choice whose image cannot be loaded is painted grey; the search does not go on to
      // another choice.
      return QBrush(greyColor());
    }
  return QBrush(greyColor());
}

QString LWTavrenUIColorManager::defaultColorIdentifierForType(const QString& type) const {
  const pf::String key = fromQString(defaultKey(type));
  pf::Ref<pf::Object> stored = defaults().objectForKey(key);
  const QString identifier = toQString(pf::stringValue(stored.get()));
  // The custom identifier passes although it is in no list. For an unknown type the stored text is
  // returned as it is, and colorWithIdentifier then answers grey.
  if (!isColorType(type) || identifier == QLatin1String(CustomIdentifier) || colorIdentifiersForType(type).contains(identifier))
    return identifier;
  // A value of another type, or one that names no choice (written by hand or by another version), is not used.
  pf::log("Unknown interface colour %@ for %@; the default is used", stored ? stored->description() : pf::String("(null)"), key);
  return "default";
}

QBrush LWTavrenUIColorManager::defaultColorForType(const QString& type) const {
  return colorWithIdentifier(defaultColorIdentifierForType(type), type);
}

void LWTavrenUIColorManager::setDefaultColor(const QString& identifier, const QString& type) {
  // The identifier is stored unchecked; defaultColorIdentifierForType checks it when it is read.
  defaults().setString(fromQString(identifier), fromQString(defaultKey(type)));
  pf::NotificationCenter::defaultCenter().postNotification(ColorChangedNotification, typeObject(type));
}

void LWTavrenUIColorManager::setCustomColor(const QColor& color, const QString& type) {
  pf::Ref<LWXMLColor> archived =
      LWXMLColor::colorWithCalibratedRed(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
  defaults().setObject(pf::SequentialArchiver::archivedDataWithRootObject(archived.get(), LWXMLSequentialClasses::registry()),
                       fromQString(customKey(type)));
  pf::NotificationCenter::defaultCenter().postNotification(ColorChangedNotification, typeObject(type));
}

QColor LWTavrenUIColorManager::solidColorOf(const QBrush& brush) {
  // A brush without a texture has a null texture image, and its own colour is the answer.
  if (brush.textureImage().isNull()) return brush.color();
  // Keyed by QImage's cache key, which copies of an image share. Brushes made from the same cached
  // pattern therefore find the average computed the first time.
  static QHash<qint64, QColor> averages;
  const QImage& image = brush.textureImage();
  if (auto it = averages.find(image.cacheKey()); it != averages.end()) return *it;
  // In this format a scan line is an array of QRgb, which the cast below relies on. Alpha plays no
  // part in the average.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double r = 0, g = 0, b = 0;
  const qsizetype n = qsizetype(rgb.width()) * rgb.height();
  for (int y = 0; y < rgb.height(); y++) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); x++) r += qRed(line[x]), g += qGreen(line[x]), b += qBlue(line[x]);
  }
  // Adding 0.5 before the cut rounds to the nearest value: red values 10 and 13 average 11.5 and
  // give 12. An image without pixels gives grey, which avoids a division by zero.
  const QColor average = n ? QColor(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)) : greyColor();
  averages.insert(image.cacheKey(), average);
  return average;
}
