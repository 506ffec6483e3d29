/*
 * Builds the about dialog in code the first time it is shown and keeps it for later shows. Each
 * show method calls loadNib when there is no dialog; loadNib creates the widgets and then has
 * awakeFromNib fill them with the picture, credits and version. Clicks on the banner or the site
 * button end in closeWindow, which hides the dialog without destroying it.
 */
#include "app/LWAboutPanel.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/LWAppResources.h"
#include "platform/ui/LWQtStrings.h"

#ifndef TAVREN_VERSION
#define TAVREN_VERSION "0"
#endif

LWAboutPanel::LWAboutPanel() = default;

// The dialog has no parent, so it is deleted here and its child widgets go with it. The QPointer
// reads null if the dialog is already gone, and deleting null does nothing.
LWAboutPanel::~LWAboutPanel() { delete panel_.data(); }

void LWAboutPanel::loadNib() {
  auto* dialog = new QDialog(nullptr);
  dialog->setObjectName("AboutPanel");
  dialog->setWindowTitle(localized("About Tavren"));
  auto* layout = new QVBoxLayout(dialog);
  background_ = new QPushButton(dialog);
  background_->setObjectName("background");
  background_->setFlat(true);
  // The banner shows the application's name and closes the panel.
  background_->setAccessibleName(localized("Tavren"));
  background_->setAccessibleDescription(localized("Closes the About panel"));
  credits_ = new QTextBrowser(dialog);
  credits_->setObjectName("credits");
  credits_->setAccessibleName(localized("Credits"));
  // Keeps a click on a link from replacing the credits with the link's target.
  credits_->setOpenLinks(false);
  version_ = new QLabel(dialog);
  version_->setObjectName("version");
  version_->setAlignment(Qt::AlignCenter);
  auto* site = new QPushButton(localized("Visit the web site"), dialog);
  site->setObjectName("gotoBrisko");
  layout->addWidget(background_);
  layout->addWidget(version_);
  layout->addWidget(credits_);
  layout->addWidget(site);
  QObject::connect(background_, &QPushButton::clicked, dialog, [this] { backgroundClick(); });
  QObject::connect(site, &QPushButton::clicked, dialog, [this] { gotoBrisko(); });
  panel_ = dialog;
  // awakeFromNib writes through background_, credits_ and version_, so it must run after they are
  // created.
  awakeFromNib();
  dialog->resize(460, 520);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
  }
}

void LWAboutPanel::awakeFromNib() {
  QPixmap image(toQPath(LWAppResources::imagePath("AboutTavren")));
  if (!image.isNull()) {
    background_->setIcon(QIcon(image));
    // Fits the picture into 400 by 200 with its proportions kept: an 800 by 200 image gets an icon
    // size of 400 by 100.
    background_->setIconSize(image.size().scaled(400, 200, Qt::KeepAspectRatio));
  }
  // The credits are shipped as HTML (the platform cannot read RTF into a text view).
  QFile credits(toQPath(LWAppResources::resourcePath("Credits", "html")));
  if (credits.open(QIODevice::ReadOnly)) credits_->setHtml(QString::fromUtf8(credits.readAll()));
  version_->setText(QString("v%1").arg(TAVREN_VERSION));
}

void LWAboutPanel::showAboutPanelWithoutWaiting() {
  if (!panel_) loadNib();
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
}

void LWAboutPanel::showAboutPanel() {
  if (!panel_) loadNib();
  panel_->raise();
  panel_->activateWindow();
  panel_->exec();
}

void LWAboutPanel::closeWindow() {
  if (!panel_) return;
  // Ends the modal run when there is one; otherwise just orders the window out.
  panel_->done(QDialog::Accepted);
  panel_->hide();
}

void LWAboutPanel::gotoBrisko() {
  // The result is not looked at, so the panel closes whether or not the address could be opened.
  QDesktopServices::openUrl(QUrl(WebSiteAddress));
  closeWindow();
}

void LWAboutPanel::backgroundClick() { closeWindow(); }
