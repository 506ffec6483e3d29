// A small window that stands for a file browser in the desktop scenarios: it shows one file's name, and a drag that
// starts on it carries the file as a file URI, as a file browser's drag does.
//   scenario_drag_source FILE
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

class FileLabel final : public QLabel {
 public:
  explicit FileLabel(const QString& path) : QLabel(path), path_(path) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(260, 120);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { pressed_ = event->position(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position() - pressed_).manhattanLength() < QApplication::startDragDistance())
      return;
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path_)});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
  }

 private:
  QString path_;
  QPointF pressed_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) return 2;
  FileLabel label(QString::fromLocal8Bit(argv[1]));
  label.setWindowTitle("Files");
  label.show();
  return application.exec();
}
