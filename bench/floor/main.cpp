// The engine floor: one web view on the given address and nothing else. The browser's start-up,
// memory and new-window figures are measured against this program.
//
//   lunvale-floor [--software] [--size WIDTHxHEIGHT] ADDRESS
//
// --software draws the view with Qt Quick's software scene graph instead of its default (OpenGL).
// --size gives the view's size (1000x700 without it), so that its page area can be the browser's.

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>
#include <QWebEngineView>

namespace {

// Pages may open windows, so that a second window can be timed the same way as in the browser.
class FloorView : public QWebEngineView
{
protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType) override
    {
        auto *view = new FloorView;
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->resize(size());
        view->show();
        return view;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.removeAll(QStringLiteral("--software")) > 0) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QSize size(1000, 700);
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--size")); at >= 0 && at + 1 < arguments.size()) {
        const QStringList parts = arguments.at(at + 1).split(u'x');
        size = parts.size() == 2 ? QSize(parts.at(0).toInt(), parts.at(1).toInt()) : QSize();
        arguments.remove(at, 2);
    }
    if (arguments.size() != 1 || size.isEmpty()) {
        qCritical("usage: lunvale-floor [--software] [--size WIDTHxHEIGHT] ADDRESS");
        return 2;
    }
    FloorView view;
    view.resize(size);
    view.load(QUrl::fromUserInput(arguments.first()));
    view.show();
    return QApplication::exec();
}
