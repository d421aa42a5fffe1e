#include "support/appfolderfixture.h"
#include "support/browserwindows.h"
#include "support/testmain.h"

#include "browser/controls/picturebox.h"
#include "browser/splash/form2.h"
#include "browser/window/form1.h"
#include "browser/window/windowcount.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <cstring>
#include <sys/stat.h>

using browser::Form1;
using browser::Form2;

namespace {
// A small picture of one colour, as a file of this format holds it.
QByteArray smallPicture(const char *format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = smallPicture("PNG");
    // The IHDR chunk's width and height sit right after the signature and the chunk header.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char(width >> (24 - 8 * i));
        bytes[20 + i] = char(height >> (24 - 8 * i));
    }
    return bytes;
}

QByteArray jpegHeaderClaiming(quint16 width, quint16 height)
{
    QByteArray bytes = smallPicture("JPG");
    // The frame header: marker, length, precision, then height and width.
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width);
    return bytes;
}

bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// A dark band above a light one.
void fillWithBands(QImage &grey)
{
    for (int y = 0; y < grey.height(); ++y) {
        std::memset(grey.scanLine(y), y < grey.height() / 2 ? 60 : 200, size_t(grey.width()));
    }
}

// Mean difference per colour channel, 0 to 255, between what a picture box holds and a reference
// picture stretched over the same box.
double differenceFrom(const QPixmap &shown, const QImage &reference)
{
    const QImage a = shown.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * a.width() * a.height());
}
} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qDeleteAll(openBrowserWindows()); }

    void showsTheUsersPicture_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("exact name") << "Logo.jpg" << QByteArray("JPG");
        QTest::newRow("name in other case") << "logo.JPG" << QByteArray("JPG");
        // Pictures are known by their content, as the picture loader always did.
        QTest::newRow("another kind of picture under the name") << "Logo.jpg" << QByteArray("PNG");
    }

    void showsTheUsersPicture()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, format);
        AppFolderFixture app;
        QImage wide(300, 40, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QVERIFY(wide.save(app.filePath(fileName), format));

        QPointer<Form2> splash = Form2::start(app.browser);
        QVERIFY(app.boxes.isEmpty());
        // Held at the size it is shown, not at the size of the file.
        QCOMPARE(splash->Image1->picture().size(), splash->Image1->size());
        QCOMPARE_LT(differenceFrom(splash->Image1->picture(), wide), 4.0);
        QVERIFY(splash->isVisible());
        QVERIFY(!(splash->windowFlags() & Qt::WindowTitleHint));
        // Stretched over the whole picture area whatever its shape.
        QCOMPARE(splash->Image1->geometry(), QRect(0, 0, 593, 444));
        QVERIFY(splash->Image1->stretch());
        QCOMPARE(openBrowserWindows().size(), 1);
        QVERIFY(openBrowserWindows().first()->isMaximized());
        QCOMPARE(app.browser.windowCount(), QString("1"));
        delete splash;
    }

    // The hint asks for ".../logo.jpg"; saved beside the shipped "Logo.jpg", the one saved last is
    // what the user means, whichever case its name is in.
    void newestOfTheMatchingNamesIsShown_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::newRow("logo.jpg saved after Logo.jpg") << "Logo.jpg"
                                                       << "logo.jpg";
        QTest::newRow("Logo.jpg saved after logo.jpg") << "logo.jpg"
                                                       << "Logo.jpg";
    }

    void newestOfTheMatchingNamesIsShown()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        AppFolderFixture app;
        QImage oldPicture(300, 40, QImage::Format_RGB32);
        oldPicture.fill(Qt::darkRed);
        QImage newPicture(300, 40, QImage::Format_RGB32);
        newPicture.fill(Qt::darkCyan);
        QVERIFY(oldPicture.save(app.filePath(older), "JPG"));
        QVERIFY(newPicture.save(app.filePath(newer), "JPG"));
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(setModified(app.filePath(older), now.addSecs(-3600)));
        QVERIFY(setModified(app.filePath(newer), now.addSecs(-60)));

        QPointer<Form2> splash = Form2::start(app.browser);
        QVERIFY(app.boxes.isEmpty());
        QCOMPARE_LT(differenceFrom(splash->Image1->picture(), newPicture), 4.0);
        delete splash;
    }

    // A photo far larger than the decoder may hold whole: a JPEG decodes at a fraction of its size.
    void showsALargePhoto()
    {
        AppFolderFixture app;
        {
            QImage photo(12000, 9000, QImage::Format_Grayscale8);
            fillWithBands(photo);
            QVERIFY(photo.save(app.filePath("Logo.jpg"), "JPG"));
        }
        QImage reference(120, 90, QImage::Format_Grayscale8);
        fillWithBands(reference);

        QPointer<Form2> splash = Form2::start(app.browser);
        QVERIFY(app.boxes.isEmpty());
        QCOMPARE(splash->Image1->picture().size(), splash->Image1->size());
        QCOMPARE_LT(differenceFrom(splash->Image1->picture(), reference), 4.0);
        delete splash;
    }

    void badPictureGivesTheMessageOnceAfterTheWindowOpened_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QByteArray() << "missing";
        QTest::newRow("empty") << QByteArray() << "file";
        QTest::newRow("not a picture") << QByteArray("just some text, no picture at all") << "file";
        QTest::newRow("truncated") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) << "file";
        QTest::newRow("enormous dimensions") << pngHeaderClaiming(100000, 100000) << "file";
        QTest::newRow("enormous dimensions, JPEG") << jpegHeaderClaiming(60000, 60000) << "file";
        QTest::newRow("JPEG cut short after its frame header") << jpegHeaderClaiming(8, 8).left(200) << "file";
        // Reading a pipe that nobody writes would wait forever.
        QTest::newRow("a pipe") << QByteArray() << "pipe";
        QTest::newRow("a folder") << QByteArray() << "folder";
    }

    void badPictureGivesTheMessageOnceAfterTheWindowOpened()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        AppFolderFixture app;
        if (kind == "file") {
            app.writeFile("Logo.jpg", content);
        } else if (kind == "pipe") {
            QCOMPARE(mkfifo(QFile::encodeName(app.filePath("Logo.jpg")).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir(app.path()).mkdir("Logo.jpg"));
        }
        int windowsWhenAsked = -1;
        common::MessageBox::setResponderForTesting([&](const common::MessageBox::Request &request) {
            app.boxes << request;
            windowsWhenAsked = openBrowserWindows().size();
            return common::MessageBox::Answer::Ok;
        });

        QPointer<Form2> splash = Form2::start(app.browser);
        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].text, QString("抱歉,图片加载失败...请重新设置"));
        QCOMPARE(app.boxes[0].title, QString("提示"));
        QCOMPARE(app.boxes[0].icon, common::MessageBox::Icon::None);
        QCOMPARE(windowsWhenAsked, 1);
        QCOMPARE(splash->Image1->picture().size(), splash->Image1->size());
        QCOMPARE_LT(differenceFrom(splash->Image1->picture(), QImage(":/splash/builtin.jpg")), 4.0);
        delete splash;
    }

    void closesItselfAfterThreeSecondsLeavingTheBrowser()
    {
        AppFolderFixture app;
        app.copyResource(":/app/Logo.jpg", "Logo.jpg");
        QElapsedTimer sinceCreation;
        sinceCreation.start();
        QPointer<Form2> splash = Form2::start(app.browser);
        QVERIFY(splash->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 15000);
        // A timer never fires early, however busy the machine is.
        QVERIFY2(sinceCreation.elapsed() >= 2990, qPrintable(QString::number(sinceCreation.elapsed())));
        QCOMPARE(openBrowserWindows().size(), 1);
        QCOMPARE(app.browser.windowCount(), QString("1"));
        QCOMPARE(app.programEnds, 0);
    }

    // The box about a bad picture is still open when the three seconds are up: the tick must not
    // pull the splash away from under its own load step, and the splash still goes.
    void boxLeftOpenPastTheTickStillClosesTheSplash()
    {
        AppFolderFixture app;
        bool tickedWhileOpen = false;
        common::MessageBox::setResponderForTesting([&](const common::MessageBox::Request &request) {
            app.boxes << request;
            QTimer *tick = nullptr;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *splash = qobject_cast<Form2 *>(widget)) {
                    tick = splash->Timer1;
                }
            }
            // The box stays open until the tick has come.
            QSignalSpy ticks(tick, &QTimer::timeout);
            tickedWhileOpen = ticks.wait(15000);
            return common::MessageBox::Answer::Ok;
        });

        QPointer<Form2> splash = Form2::start(app.browser);
        QVERIFY(tickedWhileOpen);
        QTRY_VERIFY(!splash);
        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].text, QString("抱歉,图片加载失败...请重新设置"));
        QCOMPARE(openBrowserWindows().size(), 1);
        QCOMPARE(app.browser.windowCount(), QString("1"));
        QCOMPARE(app.programEnds, 0);
    }

    void closingTheBrowserWhileTheSplashShowsEndsTheProgram()
    {
        AppFolderFixture app;
        QPointer<Form2> splash = Form2::start(app.browser);
        QVERIFY(splash->isVisible());
        openBrowserWindows().first()->close();
        QCOMPARE(app.browser.windowCount(), QString("0"));
        QCOMPARE(app.programEnds, 1);
        delete splash;
    }
};

LUNVALE_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
