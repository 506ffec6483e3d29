#pragma once
// The interface colours the user chooses: the background around the pages of a document window, the full-screen
// background, the template browser's background and the colour of hyperlinks. Each colour type offers a fixed list
// of named choices (tiled pattern images among the application's images, or plain colours) and one custom colour;
// the choice in use and the custom colour live in the user defaults, so every caller sees a change at once. Every
// store is announced with ColorChangedNotification, whose object is the type's shared string (typeObject).

#include <QBrush>
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTavrenUIColorManager {
 public:
  static constexpr const char* DocumentBackgroundColorType = "LWTavrenDocumentBackgroundColorType";
  static constexpr const char* FullscreenBackgroundColorType = "LWTavrenFullscreenBackgroundColorType";
  static constexpr const char* TemplateBrowserBackgroundColorType = "LWTavrenTemplateBrowserBackgroundColorType";
  static constexpr const char* HyperlinkColorType = "LWTavrenHyperlinkColorType";
  static constexpr const char* ColorChangedNotification = "LWTavrenUIColorManagerColorChanged";
  // The identifier of the custom colour; it names no choice.
  static constexpr const char* CustomIdentifier = "custom";

  struct Choice {
    QString name;        // localised now
    QString identifier;
    QString imageName;   // a pattern image, or empty
    QColor directColor;  // a plain colour, valid when there is no image
  };

  // The shared manager, made on first use (it registers the defaults then).
  static LWTavrenUIColorManager* sharedManager();
  // Registers "default" as the choice of every type (again after the user defaults start over).
  static void registerDefaults();

  // The choices of a type, in order; nullopt for a string that is no colour type.
  std::optional<std::vector<Choice>> colorDictionariesForType(const QString& type) const;
  QStringList colorIdentifiersForType(const QString& type) const;
  // The localised "Custom" for the custom identifier, the choice's name otherwise; empty when there is none.
  QString colorNameWithIdentifier(const QString& identifier, const QString& type) const;
  // What to paint: the custom colour, a plain colour, or a pattern tiling its image; grey for anything unknown.
  QBrush colorWithIdentifier(const QString& identifier, const QString& type) const;
  QString defaultColorIdentifierForType(const QString& type) const;
  QBrush defaultColorForType(const QString& type) const;
  void setDefaultColor(const QString& identifier, const QString& type);
  // Stored whatever the choice in use; painted only while "custom" is chosen.
  void setCustomColor(const QColor& color, const QString& type);
  // The stored custom colour; nullopt when none is stored or it cannot be read.
  std::optional<QColor> customColorForType(const QString& type) const;

  // One plain colour that stands for a brush (the average of a pattern), for what cannot tile an image.
  static QColor solidColorOf(const QBrush& brush);
  // The notification object of a type: one shared string per type.
  static pf::Object* typeObject(const QString& type);
  static QColor greyColor() { return QColor(128, 128, 128); }

 private:
  LWTavrenUIColorManager();
};
