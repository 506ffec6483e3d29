#pragma once
// The window's own full screen (used when the user default "disable-lion-full-screen" is set): a borderless window
// covering the main screen paints a background colour, and a second borderless window in front of it holds the
// document window's content (the split with the ruler, the pages and the bottom bars), taken out of the normal
// window, which is hidden meanwhile. The menu bar shows while the pointer is at the top of the screen. Another
// document window becoming active ends full screen (the document goes back to it when its window is active again);
// closing the full-screen window asks the document whether it may close.

#include <QBrush>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>


class LWFullScreenController;
class QMenuBar;

// What the controller asks of the document window it takes into full screen.
class LWFullScreenControllerClient {
 public:
  virtual ~LWFullScreenControllerClient() = default;
  // The content to show (taken out of the normal window, which it returns to with reattach).
  virtual QWidget* detachDocumentContentViewForFullScreen() = 0;
  virtual void reattachDocumentContentViewForFullScreen(QWidget* content) = 0;
  virtual QSize constrainFullScreenWindowSize(QSize proposed) { return proposed; }
  virtual QWidget* normalWindow() = 0;
  // What fills the screen around the document: a colour or a tiled pattern.
  virtual QBrush backgroundColorForFullScreen() = 0;
  // The full-screen window's menus (null: none).
  virtual QMenuBar* makeFullScreenMenuBar(QWidget* /*window*/) { return nullptr; }
  // Closing the full-screen window: the document decides (it may ask about unsaved changes).
  virtual void fullScreenWindowShouldClose() = 0;
  virtual void willEnterFullScreenMode() {}
  virtual void didEnterFullScreenMode() {}
  virtual void willExitFullScreenMode() {}
  virtual void didExitFullScreenMode() {}
};

// Fills its bounds with a colour or a tiled pattern.
class LWFullScreenBackgroundView final : public QWidget {
  Q_OBJECT
 public:
  explicit LWFullScreenBackgroundView(QWidget* parent = nullptr) : QWidget(parent) {}
  QBrush backgroundColor() const { return color_; }
  void setBackgroundColor(const QBrush& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QBrush color_{Qt::black};
};

// The borderless window over the whole screen behind the document.
class LWFullScreenBackgroundWindow final : public QWidget {
  Q_OBJECT
 public:
  LWFullScreenBackgroundWindow(QScreen* screen, const QBrush& color);
  void setFullscreenBackgroundColor(const QBrush& color) { view_->setBackgroundColor(color); }
  LWFullScreenBackgroundView* backgroundView() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  LWFullScreenBackgroundView* view_;
};

// The borderless window that holds the document's content; closing it asks its controller.
class LWFullScreenDocumentWindow final : public QMainWindow {
  Q_OBJECT
 public:
  LWFullScreenDocumentWindow(QWidget* documentContentView, LWFullScreenController* controller, QWidget* parent);
  QWidget* documentContentView() const { return content_; }
  // Gives the content back (it leaves this window).
  QWidget* takeDocumentContentView();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QWidget> content_;
  LWFullScreenController* controller_;  // owns this window
};

class LWFullScreenController final : public QObject {
  Q_OBJECT

 public:
  // The space kept free around the document window, in pixels.
  static constexpr int kTopRightMargin = 6, kBottomLeftMargin = 6;

  // parent: the document window (which owns the controller).
  LWFullScreenController(LWFullScreenControllerClient* client, QObject* parent);
  ~LWFullScreenController() override;

  // Entering or leaving twice does nothing the second time.
  void enterFullScreenMode();
  void exitFullScreenMode();
  // For a client that is closing: gives the content back without showing, activating or telling it anything else.
  void endFullScreenModeForClosing();
  bool inFullScreenMode() const { return inFullScreenMode_; }
  // The window in front while in full screen (sheets attach to it), else null.
  LWFullScreenDocumentWindow* fullScreenDocumentWindow() const { return documentWindow_; }
  LWFullScreenBackgroundWindow* fullScreenBackgroundWindow() const { return backgroundWindow_; }
  // Places the document window inside the screen less the margins, centred.
  void layoutScreen(bool animate);
  // The background takes the client's colour again.
  void refreshBackgroundColor();
  // The full-screen window was asked to close.
  void fullScreenWindowShouldClose();

 private:
  // Another document window became active: full screen ends.
  void activeWindowChanged();
  void followPointerForMenuBar();

  LWFullScreenControllerClient* client_;  // owns the controller
  bool inFullScreenMode_ = false;
  QPointer<LWFullScreenBackgroundWindow> backgroundWindow_;
  QPointer<LWFullScreenDocumentWindow> documentWindow_;
  int reenteranceProtection_ = 0;
  QTimer menuBarTimer_;
};
