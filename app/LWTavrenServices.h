#pragma once
// The application's service to other programs on the session bus: "openInTavren" makes a new untitled document (as
// File › New does) and pastes what was sent into it. What is sent is a pasteboard's forms, each under its MIME
// name (plain text, RTF, PNG, JPEG or TIFF; other forms, file lists among them, are ignored), at most
// MaximumBytes in all. The user data is ignored. When File › New makes no document (the template chooser is asked
// for, or the default template is missing) nothing is pasted.
//
// Bus name "org.tavren.Tavren", object "/org/tavren/Tavren", interface "org.tavren.Tavren.Services". A second
// running instance finds the name taken and offers nothing.

#include <QObject>
#include <QString>
#include <QVariantMap>

class LWTavrenServices : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.tavren.Tavren.Services")

 public:
  static constexpr const char* ServiceName = "org.tavren.Tavren";
  static constexpr const char* ObjectPath = "/org/tavren/Tavren";
  static constexpr qsizetype MaximumBytes = 64 << 20;

  // Offers the service on the session bus; false (and logged) when there is no bus or the name is taken.
  bool registerOnSessionBus();
  bool isRegistered() const { return registered_; }
  ~LWTavrenServices() override;

 public slots:
  // forms: MIME name → bytes (or a string, taken as UTF-8). Answers whether a document was made and pasted into.
  Q_SCRIPTABLE bool openInTavren(const QVariantMap& forms, const QString& userData);

 private:
  bool registered_ = false;
};
