// The service other programs call on the session bus: what they send opens in a new untitled document, pasted at
// its caret; forms that carry no content of their own (a file list) open nothing; a second instance cannot take the
// name. Run on a private session bus.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QtTest>

#include "tests/app/AppTestSupport.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "app/LWTavrenServices.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "layout/LWTavrenLayoutStartup.h"

namespace {

// A call from another program: its own connection to the bus.
QDBusPendingReply<bool> callOpenInTavren(const QVariantMap& forms) {
  QDBusConnection caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "caller");
  QDBusMessage call = QDBusMessage::createMethodCall(LWTavrenServices::ServiceName, LWTavrenServices::ObjectPath,
                                                     "org.tavren.Tavren.Services", "openInTavren");
  call << forms << QString("ignored");
  return caller.asyncCall(call);
}

}  // namespace

class ServicesTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  LWTavrenDocumentMaker maker;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    controller->setDocumentMaker(&maker);
    controller->setAlertPresenter([](const QString&, const QString& text) { qWarning("%s", qPrintable(text)); });
  }
  void cleanup() {
    std::vector<pf::Ref<LWAppDocument>> open = controller->documents();
    for (const auto& d : open) {
      controller->removeDocument(d.get());
      d->close();
    }
    controller->setDocumentMaker(nullptr);
    controller->setAlertPresenter(nullptr);
  }

  void whatIsSentOpensInANewDocument() {
    LWTavrenServices services;
    QVERIFY(services.registerOnSessionBus());
    // Another instance finds the name taken.
    LWTavrenServices second;
    QVERIFY(!second.registerOnSessionBus());

    const QString sent = QString::fromUtf8("שלום, world");
    QDBusPendingReply<bool> reply = callOpenInTavren({{"text/plain", sent.toUtf8()}});
    QTRY_VERIFY(reply.isFinished());
    QVERIFY2(reply.isValid(), qPrintable(reply.error().message()));
    QVERIFY(reply.value());
    QCOMPARE(controller->documents().size(), size_t(1));
    QVERIFY(controller->documents().front()->fileURL().empty());
    LWTavrenDocument* document = controller->documents().front()->tavrenDocument();
    QVERIFY(document);
    const QString text = QString::fromStdU16String(std::u16string(document->textModel()->text()->string().view()));
    QVERIFY2(text.contains(sent), qPrintable(text));

    // A file list carries no content of its own: nothing opens.
    reply = callOpenInTavren({{"text/uri-list", QByteArray("file:///etc/passwd\r\n")}});
    QTRY_VERIFY(reply.isFinished());
    QVERIFY(reply.isValid() && !reply.value());
    QCOMPARE(controller->documents().size(), size_t(1));
  }
};

QTEST_MAIN(ServicesTest)
#include "ServicesTest.moc"
