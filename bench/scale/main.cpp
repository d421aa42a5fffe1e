// How the browser's work grows with what the user has: the favourites list refreshed over 100,
// 1,000 and 10,000 bookmark files, the downloads window made over 10, 100 and 1,000 past downloads, a
// skin applied with 1, 5 and 20 browser windows open, and one more window opened with 1, 10, 50 and
// 100 open.
//
//   lunvale-scale APPLICATION_FOLDER
//
// Works on a copy of the application folder; prints a Markdown table.

#include "browser/browser.h"
#include "browser/downloads/downloadswindow.h"
#include "browser/favourites/shoucangjia.h"
#include "browser/window/form1.h"
#include "common/applicationfolder.h"
#include "common/filelist.h"
#include "common/programend.h"
#include "platform/browsersettings.h"
#include "platform/skinlibrary.h"
#include "platform/web/webengine.h"
#include "support/foldercopy.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

// With 7 repetitions, medianMilliseconds returns the fourth of seven sorted times.
constexpr int repetitions = 7;

// work runs every repetition in turn, and its side effects pile up within one measurement, such as
// windows opened or skins switched. The result is times[size / 2] after sorting.
double medianMilliseconds(const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The folder is removed first, so it holds exactly count files afterwards. Every file has the same
// refresh page and differs only in its name.
void fillFavourites(const QString &folder, int count)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile file(QStringLiteral("%1/书签 %2.html").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write %s", qPrintable(file.fileName()));
        }
        file.write("<html>\r\n<head>\r\n<meta http-equiv=\"Refresh\" content=\"0; url=http://127.0.0.1/\">\r\n"
                   "</head>\r\n<body></body>\r\n</html>\r\n");
    }
}

// A downloads list of past runs, each entry a finished download whose file is still there.
void fillDownloadList(const QString &listFile, const QString &folder, int count)
{
    // Clearing the folder keeps files from an earlier, larger round out of the next one. Each
    // listed path gets an existing, empty file.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QJsonArray downloads;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/下载 %2.bin").arg(folder).arg(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        downloads.append(QJsonObject{{QStringLiteral("path"), path},
                                     {QStringLiteral("size"), 1024 * 1024},
                                     {QStringLiteral("started"), QStringLiteral("2026-03-01T08:30:00.000Z")},
                                     {QStringLiteral("state"), QStringLiteral("completed")}});
    }
    QFile list(listFile);
    if (!list.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(listFile));
    }
    list.write(
        QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("downloads"), downloads}}).toJson());
}

// The resident set of this process; the engine's helper processes are not in it.
qint64 residentBytes()
{
    // The second field of statm is the number of resident pages, multiplied here by the page size.
    // An unreadable or short file gives 0.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The user's own settings stay out of reach.
    QStandardPaths::setTestModeEnabled(true);
    // prepareApplication is called before the QApplication exists and prepareWindows after it, as
    // here.
    platform::WebEngines::prepareApplication();
    QApplication app(argc, argv);
    platform::WebEngines::prepareWindows();
    // Closing the measured windows in the last section must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lunvale-scale APPLICATION_FOLDER\n");
        return 2;
    }
    QTemporaryDir folder;
    // Favourites, downloads and settings are written only into this copy.
    copyFolder(QString::fromLocal8Bit(argv[1]), folder.path());
    common::ApplicationFolder::setPathForTesting(folder.path());
    common::ProgramEnd::setHandlerForTesting([](int) {});
    platform::BrowserSettings::setHomePage(QStringLiteral("about:blank"));

    QTextStream out(stdout);
    out << "Median of " << repetitions << " repetitions.\n\n";
    out << "| Favourites in the folder | List refresh (ms) | Per bookmark (µs) |\n|---|---|---|\n";
    // One Browser serves every section. Windows opened for the skin rows stay open, and opened
    // carries their count into the last table.
    browser::Browser browser;
    browser::SHOUcangjia *favourites = browser.favourites();
    for (int count : {100, 1000, 10000}) {
        fillFavourites(folder.filePath(QStringLiteral("收藏")), count);
        favourites->File1->setPath(folder.filePath(QStringLiteral("收藏")));
        // The list is refreshed 7 times over the same folder. Its count is checked only after the
        // median is taken.
        const double ms = medianMilliseconds([&] { favourites->refreshList(); });
        if (favourites->File1->count() != count) {
            qFatal("the list shows %d of %d bookmarks", favourites->File1->count(), count);
        }
        // Per bookmark in µs is ms * 1000 / count. For example, 25 ms over 1,000 files gives 25.0
        // µs.
        out << "| " << count << " | " << QString::number(ms, 'f', 1) << " | "
            << QString::number(ms * 1000 / count, 'f', 1) << " |\n";
    }

    out << "\n| Past downloads listed | Downloads window made and drawn (ms) | Per download (µs) |\n|---|---|---|\n";
    for (int count : {10, 100, 1000}) {
        const QString listFile = folder.filePath(QStringLiteral("downloads.json"));
        fillDownloadList(listFile, folder.filePath(QStringLiteral("下载")), count);
        const double ms = medianMilliseconds([&] {
            // The window is built and destroyed inside each repetition, so every repetition reads
            // the list file and checks its files afresh.
            browser::DownloadsWindow window(listFile);
            window.show();
            // Drawn, every file looked at.
            QApplication::processEvents();
            QApplication::processEvents();
            if (window.rows().size() != count) {
                qFatal("the window lists %lld of %d downloads", qlonglong(window.rows().size()), count);
            }
        });
        out << "| " << count << " | " << QString::number(ms, 'f', 1) << " | "
            << QString::number(ms * 1000 / count, 'f', 1) << " |\n";
    }

    out << "\n| Browser windows open | Skin applied and drawn (ms) | Per window (ms) |\n|---|---|---|\n";
    platform::SkinLibrary library(folder.filePath(QStringLiteral("libzavskin.so")));
    const QStringList skins{folder.filePath(QStringLiteral("Vovu/樱花粉.zav")),
                            folder.filePath(QStringLiteral("Vovu/夜空黑.zav"))};
    // applied grows with each attach and carries across rows. Indexes 0, 1, 0, … therefore
    // continue without a break, and every attach switches to the other skin.
    int applied = 0;
    int opened = 0;
    for (int windows : {1, 5, 20}) {
        // Only the difference is opened: 1 window, then 4 more, then 15 more.
        for (; opened < windows; ++opened) {
            browser.openWindow();
        }
        QElapsedTimer settle;
        settle.start();
        // One and a half seconds of event processing lets the newly opened windows finish their
        // start-up before timing starts.
        while (settle.elapsed() < 1500) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        const double ms = medianMilliseconds([&] {
            library.attach(skins.at(applied++ % 2), QString());
            // Drawn: every window has painted in the new look.
            QApplication::processEvents();
            QApplication::processEvents();
        });
        out << "| " << windows << " | " << QString::number(ms, 'f', 1) << " | " << QString::number(ms / windows, 'f', 1)
            << " |\n";
    }

    // Each window attaches the current skin as the browser does: from the application folder.
    QDir::setCurrent(folder.path());
    out << "\n| Browser windows open (N) | Opening window N+1 (ms) | Against N = 1 | Resident memory per "
           "further window, this process (MB) |\n|---|---|---|---|\n";
    double firstCost = 0;
    for (int windows : {1, 10, 50, 100}) {
        for (; opened < windows; ++opened) {
            browser.openWindow();
            QApplication::processEvents();
        }
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        const qint64 before = residentBytes();
        // further holds the 7 windows that the repetitions opened. They are closed after the row
        // and are not added to opened.
        QList<browser::Form1 *> further;
        const double ms = medianMilliseconds([&] {
            further << browser.openWindow();
            // Shown and drawn.
            QApplication::processEvents();
            QApplication::processEvents();
        });
        // The growth is spread over the windows just opened. A 70 MB rise over 7 windows gives
        // 10.0 MB.
        const double megabytes = double(residentBytes() - before) / further.size() / (1024 * 1024);
        for (browser::Form1 *window : further) {
            window->close();
        }
        QApplication::processEvents();
        // The first row sets the baseline, so its ratio column always reads 1.00.
        if (windows == 1) {
            firstCost = ms;
        }
        out << "| " << windows << " | " << QString::number(ms, 'f', 1) << " | "
            << QString::number(ms / firstCost, 'f', 2) << " | " << QString::number(megabytes, 'f', 1) << " |\n";
        out.flush();
    }
    out.flush();

    // deleteLater takes effect in the processEvents below, so the windows are destroyed while the
    // QApplication still exists.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        window->hide();
        window->deleteLater();
    }
    QApplication::processEvents();
    return 0;
}
