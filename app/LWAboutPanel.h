#pragma once
// The modal about window: the picture, the credits, the version ("v" and the version) and a link to the maker's
// web site. Loaded once and reused; while it shows, the rest of the application waits.

#include <QPointer>

#include "platform/foundation/Object.h"

class QDialog;
class QPushButton;
class QTextBrowser;
class QLabel;

class LWAboutPanel : public pf::Object {
 public:
  // The maker's web site.
  static constexpr const char* WebSiteAddress = "https://tavren.example.org/";

  LWAboutPanel();
  ~LWAboutPanel() override;

  // Shows the panel and runs it modally until it is closed.
  void showAboutPanel();
  // Shows the panel without waiting (tests and scripted runs drive it from there).
  void showAboutPanelWithoutWaiting();
  void closeWindow();
  void gotoBrisko();
  void backgroundClick();
  void awakeFromNib();

  QDialog* window() const { return panel_; }
  QLabel* versionField() const { return version_; }
  QTextBrowser* creditsView() const { return credits_; }

 private:
  void loadNib();

  QPointer<QDialog> panel_;
  QTextBrowser* credits_ = nullptr;
  QLabel* version_ = nullptr;
  QPushButton* background_ = nullptr;
};
