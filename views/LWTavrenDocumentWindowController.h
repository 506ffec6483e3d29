#pragma once
// The window side of one document object: makes the document's window, answers the views for the document (its
// pages, render trees, binding, saved settings) and follows what the document's deferred work tells its clients
// (new pages after each layout run, the page indicator, the edited state). The window owns this controller, and the
// controller holds the document for as long as the window is open.

#include <QObject>

#include "document/LWTavrenDocument.h"
#include "views/LWDocumentWindow.h"

class LWTavrenDocumentWindowController final : public QObject,
                                               public LWDocumentWindowOwner,
                                               public LWTavrenDocumentClient {
  Q_OBJECT

 public:
  // The document's window, set up with the document's saved view settings and laid-out pages; not shown yet.
  static LWDocumentWindow* makeWindowForDocument(pf::Ref<LWTavrenDocument> document);
  // The controller of a window made above; null for another window.
  static LWTavrenDocumentWindowController* controllerOfWindow(QWidget* window);

  ~LWTavrenDocumentWindowController() override;
  LWTavrenDocument* document() const { return document_.get(); }
  LWDocumentWindow* window() const { return window_; }

  // LWDocumentWindowOwner
  LWTavrenDocumentStorage* documentStorage() override { return document_.get(); }
  // A document read from a file it does not keep as its own (no file of its own, an original file path, not made
  // from a template) shows that file's name until it is saved; else the document's name.
  pf::String displayName() override;
  std::vector<pf::Ref<LWPlannedPage>> plannedPages() override;
  void triggerTextFlow() override;
  uint32_t mainTextLength() override;
  pf::String pageIndicatorText() override { return document_->pageIndicatorText(); }
  void windowDidBecomeKey() override { document_->windowDidBecomeKey(); }
  void documentViewScrolled() override { document_->documentViewScrolled(); }
  bool documentBindingRTL() const override { return document_->rtlBinding(); }
  void placeCaretAtStartOfPage(LWPlannedPage& plan) override;
  pf::Ref<LWRenderedPage> makeRenderedPage(LWPlannedPage& plan) override;

  // LWTavrenDocumentClient
  void documentPagesChanged(LWTavrenDocument&, const LWTavrenDocumentPageChange& change) override;
  void documentPageIndicatorChanged(LWTavrenDocument&, const pf::String& text) override;
  void documentEditedChanged(LWTavrenDocument&) override;
  uint32_t documentVisiblePageIndex(const LWTavrenDocument&) const override;

 private:
  explicit LWTavrenDocumentWindowController(pf::Ref<LWTavrenDocument> document);

  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;  // owns this controller
  bool pagesHandedOver_ = false;
};
