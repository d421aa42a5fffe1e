// Private windows: opened with Ctrl+Shift+N, marked in their title, and whatever their pages do
// (cookies, local storage, history, zoom, further windows) leaves nothing on disk or in the
// browser's normal windows.

#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/enginepage.h"
#include "support/localserver.h"
#include "support/pagewaits.h"
#include "support/testmain.h"

#include "browser/downloads/downloadswindow.h"
#include "browser/history/historystore.h"
#include "browser/window/form1.h"
#include "browser/window/pagetracker.h"
#include "browser/window/pagezoom.h"
#include "platform/web/webview.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using browser::Form1;
using browser::WindowPrivacy;

using browser::DownloadsWindow;

namespace {

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Form1 *otherWindowThan(const QList<Form1 *> &known)
{
    for (Form1 *window : openBrowserWindows()) {
        if (!known.contains(window)) {
            return window;
        }
    }
    return nullptr;
}

// The files of the user's data and cache folders that hold these bytes, in UTF-8 or UTF-16 (as some
// databases keep text).
QStringList filesHolding(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QStringList holding;
    for (const auto location : {QStandardPaths::AppDataLocation, QStandardPaths::CacheLocation}) {
        QDirIterator files(QStandardPaths::writableLocation(location), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.size() > 256 * 1024 * 1024 || !file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QByteArray bytes = file.readAll();
            if (bytes.contains(utf8) || bytes.contains(utf16)) {
                holding << file.fileName();
            }
        }
    }
    return holding;
}

} // namespace

class TestPrivateWindows : public QObject
{
    Q_OBJECT

private slots:
    void privateWindowLeavesNoTrace()
    {
        AppFolderFixture app;
        LocalServer server;
        const QByteArray number = QByteArray::number(QRandomGenerator::global()->generate());
        const QString mark = QStringLiteral("痕迹") + QString::fromLatin1(number);
        const QByteArray markBytes = QUrl::toPercentEncoding(mark);
        const QString secretPath = QStringLiteral("/secret-") + QString::fromLatin1(markBytes);
        // A page that leaves all it can: a cookie, local storage, a visit; and a link to a further window.
        server.serve(secretPath,
                     ("<title>" + mark
                      + "</title><style>body{margin:0} a{display:block;width:300px;height:200px}</style>"
                        "<a href='/popup' target='_blank'>open</a><script>localStorage.setItem('trace', '"
                      + mark + "');</script>")
                         .toUtf8(),
                     "text/html; charset=utf-8", "Set-Cookie: trace=" + markBytes + "; Max-Age=86400; Path=/\r\n");
        server.serve("/popup", "<title>popup</title><p>popup</p>");
        const QByteArray fileName = "trace-" + number + ".bin";
        server.serve("/file", "downloaded", "application/octet-stream",
                     "Content-Disposition: attachment; filename=\"" + fileName + "\"\r\n");
        QTemporaryDir saved;
        app.browser.hooks().chooseSavePlace
            = [&saved](const QString &suggested) { return saved.filePath(QFileInfo(suggested).fileName()); };
        server.serve("/check", "<title>check</title>");
        server.serve("/normal", "<title>normal</title>", "text/html; charset=utf-8",
                     "Set-Cookie: kept=yes; Max-Age=86400; Path=/\r\n");

        Form1 *normal = app.browser.openWindow();
        normal->activateWindow();
        QTRY_VERIFY(normal->isActiveWindow());
        QTest::keyClick(normal, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 2, 20000);
        QPointer<Form1> secret = otherWindowThan({normal});
        QCOMPARE(secret->privacy(), WindowPrivacy::offTheRecord);
        QCOMPARE(secret->windowTitle(), Form1::initialTitle(WindowPrivacy::offTheRecord));
        QVERIFY(secret->windowTitle().startsWith(QStringLiteral("爱Lunvale（隐私）")));
        QVERIFY(secret->URLtxt->palette().color(QPalette::Base) != normal->URLtxt->palette().color(QPalette::Base));

        // The user types the address into the private window.
        secret->activateWindow();
        QTRY_VERIFY(secret->isActiveWindow());
        secret->URLtxt->setFocus();
        secret->URLtxt->selectAll();
        QTest::keyClicks(secret->URLtxt, QString::fromLatin1(server.url(secretPath).toEncoded()));
        QTest::keyClick(secret->URLtxt, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(secret->Web->LocationName(), mark, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!secret->Web->isLoading(), 20000);
        QTRY_COMPARE(secret->windowTitle(), browser::PageTracker::titleFor(mark, WindowPrivacy::offTheRecord));
        QCOMPARE(evaluate(secret->Web, "localStorage.getItem('trace')").toString(), mark);
        secret->zoom()->zoomIn();
        QVERIFY(secret->Web->zoomFactor() > 1.0);
        // Its download is listed while the browser runs, and nowhere else.
        secret->Web->Navigate(server.url("/file").toString());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved.filePath(QString::fromLatin1(fileName))), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(app.browser.downloads()->runningCount(), 0, 20000);
        QCOMPARE(app.browser.downloads()->rows().size(), 1);

        // The window its page opens is private too.
        QVERIFY(readyForInput(secret));
        clickInPage(secret->Web, QPoint(20, 20));
        QTRY_COMPARE_WITH_TIMEOUT(openBrowserWindows().size(), 3, 20000);
        QPointer<Form1> popup = otherWindowThan({normal, secret});
        QCOMPARE(popup->privacy(), WindowPrivacy::offTheRecord);
        QTRY_COMPARE_WITH_TIMEOUT(popup->Web->LocationName(), QString("popup"), 20000);
        QTRY_VERIFY(popup->windowTitle().contains(QStringLiteral("爱Lunvale（隐私）")));

        QVERIFY(popup->close());
        QVERIFY(secret->close());
        QTRY_VERIFY(!secret && !popup);
        QCOMPARE(app.browser.windowCount(), QString("1"));
        // Nothing to reopen with Ctrl+Shift+T.
        QVERIFY(!app.browser.reopenClosedWindow());

        // The normal window knows nothing of it: no cookie sent, no zoom, no visit, no stored page.
        QVERIFY(loadAndWait(normal->Web, server.url("/check")));
        QVERIFY2(!server.requestHeads.last().contains(markBytes), server.requestHeads.last().constData());
        QCOMPARE(normal->Web->zoomFactor(), 1.0);
        QCOMPARE(evaluate(normal->Web, "String(localStorage.getItem('trace'))").toString(), QString("null"));
        QVERIFY(app.browser.history().visits(mark).isEmpty());
        QVERIFY(app.browser.history().visits(QString::fromLatin1(markBytes)).isEmpty());
        const QStringList traces = filesHolding(mark) + filesHolding(QString::fromLatin1(markBytes));
        QVERIFY2(traces.isEmpty(), qPrintable(traces.join(u' ')));
        QVERIFY(!fileContent(app.downloadListFile()).contains(fileName));
        QCOMPARE(DownloadsWindow(app.downloadListFile()).rows().size(), 0);

        // Where a normal window's cookie goes, the check above would have seen the private one.
        QVERIFY(loadAndWait(normal->Web, server.url("/normal")));
        QVERIFY(loadAndWait(normal->Web, server.url("/check")));
        QVERIFY(server.requestHeads.last().contains("kept=yes"));
        // And a normal window's download is in the list file.
        QVERIFY(QFile::remove(saved.filePath(QString::fromLatin1(fileName))));
        normal->Web->Navigate(server.url("/file").toString());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved.filePath(QString::fromLatin1(fileName))), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(fileContent(app.downloadListFile()).contains(fileName), 20000);
    }

    // A private window's closing is not the program's end while a normal one is open, and the last
    // window's close still ends it whatever its kind.
    void privateWindowsCountAsWindows()
    {
        AppFolderFixture app;
        Form1 *normal = app.browser.openWindow();
        Form1 *secret = app.browser.openWindow(WindowPrivacy::offTheRecord);
        QCOMPARE(app.browser.windowCount(), QString("2"));
        QVERIFY(normal->close());
        QCOMPARE(app.programEnds, 0);
        QVERIFY(secret->close());
        QCOMPARE(app.programEnds, 1);
    }
};

LUNVALE_TEST_MAIN(TestPrivateWindows)
#include "tst_privatewindows.moc"
