// The engine floor: one web view on the given address and nothing else. The browser's start-up,
// memory and new-window figures are measured against this program.
//
//   lunvale-floor [--software] ADDRESS
//
// --software draws the view with Qt Quick's software scene graph instead of its default (OpenGL).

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
    if (arguments.size() != 1) {
        qCritical("usage: lunvale-floor [--software] ADDRESS");
        return 2;
    }
    FloorView view;
    view.resize(1000, 700);
    view.load(QUrl::fromUserInput(arguments.first()));
    view.show();
    return QApplication::exec();
}
