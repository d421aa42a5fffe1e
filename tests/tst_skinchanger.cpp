/*
 * Tests the skin changer window, Form1, through Qt Test. Each test lays out a temporary
 * application folder with AppFolderFixture: a link to the skin library, a Vovu folder holding
 * three shipped skins, and Vovu.zav as the current skin. It then shows the form and drives it with
 * mouse and key events. Afterwards it checks control geometry, the application palette, the bytes
 * on disk, and the message boxes and program ends that the fixture records. init and cleanup give
 * every test its own current folder and undo the application-wide style and palette that previews
 * change.
 */
#include "support/appfolderfixture.h"
#include "support/filecontent.h"
#include "support/filesizelimit.h"
#include "support/restoreonexit.h"
#include "support/testmain.h"

#include "common/applicationfolder.h"
#include "common/failure.h"
#include "common/filelist.h"
#include "common/siteaddresses.h"
#include "platform/processstart.h"
#include "platform/twips.h"
#include "skinchanger/form1.h"
#include "skinchanger/linklabel.h"

#include <QBitmap>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#include <optional>
#include <sys/stat.h>

namespace MessageBox = common::MessageBox;
using common::FileList;
using skinchanger::Form1;

namespace {

// File names of the three shipped skins; the listing test expects them in the order green, light,
// dark.
const QString dark = QStringLiteral("夜空黑.zav");
const QString green = QStringLiteral("墨绿.zav");
const QString light = QStringLiteral("清新蓝.zav");

// Reads a skin from the build's skins folder. An empty result, whether from a missing or an empty
// file, aborts the whole run, so no test ever compares against empty bytes.
QByteArray shippedSkin(const QString &name)
{
    const QByteArray bytes = readAll(QDir(QStringLiteral(ZAVSKIN_SKINS_FOLDER)).filePath(name));
    if (bytes.isEmpty()) {
        qFatal("missing shipped skin %s", qPrintable(name));
    }
    return bytes;
}

// The window colour a skin file gives, as the test reads it, not as the library does.
QColor windowColour(const QByteArray &skin)
{
    // Compiled once. MultilineOption lets ^ match at every line start, and only a lowercase
    // six-digit hex value is taken. With no match, captured(1) is empty and QColor::fromString
    // gives an invalid colour.
    static const QRegularExpression line(QStringLiteral("^window\\s*=\\s*(#[0-9a-f]{6})"),
                                         QRegularExpression::MultilineOption);
    return QColor::fromString(line.match(QString::fromUtf8(skin)).captured(1));
}

// The application folder as shipped: the skin library, the skins and a current skin.
void layOut(const AppFolderFixture &app, bool withLibrary = true)
{
    // withLibrary is false only in missingLibraryIsReported, which needs the library link absent.
    if (withLibrary) {
        QVERIFY(QFile::link(QStringLiteral(ZAVSKIN_LIBRARY_FILE), app.filePath(QStringLiteral("libzavskin.so"))));
    }
    QVERIFY(QDir(app.path()).mkdir(QStringLiteral("Vovu")));
    for (const QString &name : {dark, green, light}) {
        app.writeFile(QStringLiteral("Vovu/") + name, shippedSkin(name));
    }
    // Vovu.zav starts as a copy of the light skin; most tests compare against these bytes to show
    // that nothing was copied.
    app.writeFile(QStringLiteral("Vovu.zav"), shippedSkin(light));
}

void clickFile(FileList *list, const QString &name)
{
    // Matches the whole text exactly and requires a single row, so a name listed twice or not at
    // all fails here rather than clicking the wrong row.
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the row's
    // centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Rows in the order the list shows them, used to check sorting and filtering.
QStringList entries(const FileList *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        names << list->item(row)->text();
    }
    return names;
}

void showAndWait(QWidget *window)
{
    window->show();
    // Waits until the window is exposed so that focus, geometry and clicks act on a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

} // namespace

// Every slot builds its own fixture and Form1, so no form outlives a test; only the
// application-wide state reset in cleanup is shared.
class TestSkinChanger : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh empty folder per test, so files that one test writes into the current folder
        // never reach the next.
        m_elsewhere = std::make_unique<QTemporaryDir>();
        // Each test runs from a folder of its own, as a program started from elsewhere is.
        m_current.emplace(changeCurrentFolder(m_elsewhere->path()));
    }

    void cleanup()
    {
        // The current folder is restored before the temporary folder is deleted, so the process
        // never sits in a removed folder.
        m_current.reset();
        m_elsewhere.reset();
        // Previews replace the application's style sheet and palette, and the launcher may be
        // swapped. All three are reset here so they do not leak into the next test.
        platform::ProcessStart::setLauncherForTesting({});
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }

    // Each row is named after a control's object name, and the test looks the control up by that
    // name. place is in twips; "@current" stands for the current skin's path, which differs per
    // fixture.
    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("sizedToText");
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Label1") << "skinchanger::LinkLabel" << QRect(120, 120, 900, 180) << true << 1 << "皮肤列表↓"
                                << true;
        QTest::newRow("File1") << "common::FileList" << QRect(120, 360, 3495, 1890) << false << 0 << "" << true;
        QTest::newRow("Command1") << "QPushButton" << QRect(3840, 360, 1335, 495) << false << 2 << "√ 确 定" << true;
        QTest::newRow("Command2") << "QPushButton" << QRect(3840, 1080, 1335, 495) << false << 3 << "× 取 消" << true;
        QTest::newRow("Command3") << "QPushButton" << QRect(3840, 1800, 1335, 495) << false << 4 << "技术中心" << true;
        QTest::newRow("Label2") << "skinchanger::LinkLabel" << QRect(120, 2280, 1620, 180) << true << 5
                                << common::SiteAddresses::makerSite << true;
        QTest::newRow("Text1") << "QLineEdit" << QRect(1080, 0, 1575, 270) << false << 6 << "" << false;
        QTest::newRow("Text2") << "QLineEdit" << QRect(2760, 0, 1335, 270) << false << 7 << "@current" << false;
    }

    // For Command1 at (3840, 360) twips, size 1335×495, the expected pixels are position (256, 24)
    // and size 89×33, that is, twips divided by 15.
    void controlsAsDesigned()
    {
        QFETCH(QString, kind);
        QFETCH(QRect, place);
        QFETCH(bool, sizedToText);
        QFETCH(int, tabIndex);
        QFETCH(QString, caption);
        QFETCH(bool, shown);
        AppFolderFixture app;
        layOut(app);
        // As started from its own folder: the current skin's rules are on before anything is measured.
        const RestoreOnExit started = changeCurrentFolder(app.path());
        Form1 form;
        showAndWait(&form);
        // Growing the window moves nothing.
        form.resize(form.size() * 2);
        QCoreApplication::processEvents();

        // The data tag doubles as the object name, so renaming a row breaks the lookup.
        QWidget *control = form.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control);
        QVERIFY(control->inherits(kind.toLatin1().constData()));
        const platform::TwipsRect twips = platform::Twips::geometry(control);
        QCOMPARE(QPointF(twips.left, twips.top), QPointF(place.topLeft()));
        QCOMPARE(control->pos(), place.topLeft() / 15);
        // Labels sized to their text must match sizeHint, paint no background, and carry the link
        // cursor whose hot spot windowAsDesigned checks in detail.
        if (sizedToText) {
            QCOMPARE(control->size(), control->sizeHint());
            QVERIFY(!control->autoFillBackground());
            QCOMPARE(control->cursor().hotSpot(), QPoint(6, 0));
        } else {
            QCOMPARE(QSizeF(twips.width, twips.height), QSizeF(place.size()));
            QCOMPARE(control->size(), QSize(qRound(place.width() / 15.0), qRound(place.height() / 15.0)));
        }
        // TabIndex is read as a dynamic property, so a control without it reads 0, which is
        // File1's expected value.
        QCOMPARE(control->property("TabIndex").toInt(), tabIndex);
        QCOMPARE(control->isVisible(), shown);
        QString text = control->property("text").toString();
        // The placeholder becomes the current skin's full path in this fixture before the caption
        // is compared.
        if (caption == QLatin1String("@current")) {
            caption = app.filePath(QStringLiteral("Vovu.zav"));
        }
        QCOMPARE(text, caption);
    }

    // No change of current folder here, so the form starts from the test's empty temporary folder.
    void windowAsDesigned()
    {
        AppFolderFixture app;
        layOut(app);
        Form1 form;
        showAndWait(&form);

        QCOMPARE(form.windowTitle(),
                 QStringLiteral("Zav皮肤更换器  %1 %2")
                     .arg(common::SiteAddresses::makerName, common::SiteAddresses::makerDomain));
        QCOMPARE(form.size(), QSize(353, 167));
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.geometry().center(), form.screen()->geometry().center());
        QCOMPARE(form.Label1->toolTip(), QStringLiteral("刷新皮肤列表"));
        QCOMPARE(form.File1->path(), app.filePath(QStringLiteral("Vovu")));

        // The focusable controls follow their tab indexes, the list first.
        QCOMPARE(form.focusWidget(), form.File1);
        // The do-while walks the focus chain and skips widgets not in the list, such as the
        // labels, so only the relative order of the six focusable controls is checked.
        const QList<QWidget *> order{form.File1, form.Command1, form.Command2, form.Command3, form.Text1, form.Text2};
        QWidget *next = form.File1;
        for (QWidget *expected : order.mid(1)) {
            do {
                next = next->nextInFocusChain();
            } while (!order.contains(next));
            QCOMPARE(next, expected);
        }

        // The link pointer: a black fingertip at the hot spot, with white inside the finger below it.
        const QCursor hand = form.Label2->cursor();
        // For a bitmap cursor, a black bit over a black mask bit is opaque black, a white bit over
        // a black mask bit is opaque white, and a white mask bit is transparent. The corner at
        // (0,0) is therefore see-through.
        const QImage bits = hand.bitmap().toImage();
        const QImage mask = hand.mask().toImage();
        QCOMPARE(bits.size(), QSize(32, 32));
        QCOMPARE(hand.hotSpot(), QPoint(6, 0));
        QCOMPARE(bits.pixelColor(6, 0), QColor(Qt::black));
        QCOMPARE(mask.pixelColor(6, 0), QColor(Qt::black));
        QCOMPARE(bits.pixelColor(6, 3), QColor(Qt::white));
        QCOMPARE(mask.pixelColor(6, 3), QColor(Qt::black));
        QCOMPARE(mask.pixelColor(0, 0), QColor(Qt::white));
    }

    // Pressing confirm with nothing chosen must show one error box with no icon and leave Vovu.zav
    // as shipped.
    void confirmBeforeChoosingLeavesTheCurrentSkin()
    {
        AppFolderFixture app;
        layOut(app);
        Form1 form;
        showAndWait(&form);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].title, QStringLiteral("错误"));
        QCOMPARE(app.boxes[0].icon, MessageBox::Icon::None);
        QVERIFY(!app.boxes[0].text.isEmpty());
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), shippedSkin(light));
    }

    // The list's focus makes its first row current, but that is no choice: no preview, no path,
    // and the confirm button says that nothing was chosen.
    void focusAloneChoosesNoSkin()
    {
        AppFolderFixture app;
        layOut(app);
        const RestoreOnExit started = changeCurrentFolder(app.path());
        Form1 form;
        showAndWait(&form);
        // Activation is asynchronous, so QTRY_VERIFY polls until the list really holds focus.
        form.activateWindow();
        QTRY_VERIFY(form.File1->hasFocus());
        QCOMPARE(form.File1->currentRow(), 0);
        QCOMPARE(form.File1->fileName(), QString());
        QCOMPARE(form.Text1->text(), QString());
        // Started from the application folder, the light current skin is applied at startup and
        // focus alone changes nothing.
        QCOMPARE(QApplication::palette().color(QPalette::Window), windowColour(shippedSkin(light)));
        QVERIFY(app.boxes.isEmpty());

        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].title, QStringLiteral("错误"));
        QCOMPARE(app.boxes[0].text, QStringLiteral("没有选择要复制的文件"));
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), shippedSkin(light));
    }

    // From the focus alone the first skin is current but not chosen; the keyboard's first choice
    // previews and counts as a click on that skin does.
    void keyboardChoicePreviewsAndCounts_data()
    {
        // The list order is green, light, dark. Because row 0 is current but not chosen, the first
        // Down, Up, Home or Space chooses row 0 instead of moving. A second Down then moves to
        // light, and End goes straight to dark.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Space on the first skin") << QList<int>{Qt::Key_Space} << green;
        QTest::newRow("Down from the start") << QList<int>{Qt::Key_Down} << green;
        QTest::newRow("Up from the start") << QList<int>{Qt::Key_Up} << green;
        QTest::newRow("Home from the start") << QList<int>{Qt::Key_Home} << green;
        QTest::newRow("Down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << light;
        QTest::newRow("End from the start") << QList<int>{Qt::Key_End} << dark;
        QTest::newRow("Down, then Space keeps it") << QList<int>{Qt::Key_Down, Qt::Key_Space} << green;
    }

    void keyboardChoicePreviewsAndCounts()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, chosen);
        AppFolderFixture app;
        layOut(app);
        // The current skin is set to something other than the one chosen, so the copy shows in the
        // bytes. For the End row, chosen is dark and the current skin becomes green; for Down
        // twice, light is chosen and dark becomes current.
        app.writeFile(QStringLiteral("Vovu.zav"), shippedSkin(dark == chosen ? green : dark));
        const RestoreOnExit started = changeCurrentFolder(app.path());
        Form1 form;
        showAndWait(&form);
        form.activateWindow();
        QTRY_VERIFY(form.File1->hasFocus());
        QCOMPARE(form.File1->fileName(), QString());
        for (const int key : keys) {
            QTest::keyClick(form.File1, Qt::Key(key));
        }

        QCOMPARE(form.File1->fileName(), chosen);
        QCOMPARE(form.Text1->text(), app.filePath(QStringLiteral("Vovu/") + chosen));
        QCOMPARE(QApplication::palette().color(QPalette::Window), windowColour(shippedSkin(chosen)));
        // The keyboard choice must count as much as a click, so confirm copies it and reports
        // success.
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), shippedSkin(chosen));
        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].text, QStringLiteral("皮肤更换成功！软件重启后生效"));
    }

    void confirmAfterPreviewCopiesTheChosenSkin()
    {
        AppFolderFixture app;
        layOut(app);
        // Started from its own folder, the window opens in the current skin.
        const RestoreOnExit started = changeCurrentFolder(app.path());
        Form1 form;
        showAndWait(&form);
        QCOMPARE(QApplication::palette().color(QPalette::Window), windowColour(shippedSkin(light)));

        clickFile(form.File1, dark);
        QCOMPARE(form.Text1->text(), app.filePath(QStringLiteral("Vovu/") + dark));
        // Both the application palette and the form's own palette must take the previewed window
        // colour.
        QCOMPARE(QApplication::palette().color(QPalette::Window), windowColour(shippedSkin(dark)));
        QCOMPARE(form.palette().color(QPalette::Window), windowColour(shippedSkin(dark)));
        QVERIFY(app.boxes.isEmpty());

        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), shippedSkin(dark));
        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].title, QStringLiteral("提示"));
        QCOMPARE(app.boxes[0].text, QStringLiteral("皮肤更换成功！软件重启后生效"));
        QCOMPARE(app.boxes[0].buttons, MessageBox::Buttons::Ok);
        // A successful confirm only reports; it neither ends the program nor hides the window.
        QCOMPARE(app.programEnds, 0);
        QVERIFY(form.isVisible());
    }

    void previewsKeepTheDesignedFont()
    {
        AppFolderFixture app;
        layOut(app);
        const RestoreOnExit started = changeCurrentFolder(app.path());
        Form1 form;
        showAndWait(&form);
        const QFont designed = form.Label2->font();
        // Each preview replaces the application's style rules; the controls keep their font, and
        // the labels still fit their text.
        clickFile(form.File1, dark);
        clickFile(form.File1, green);
        // Only direct children are checked. Each must keep the designed font families at 9 points
        // after two style-sheet replacements.
        for (QWidget *control : form.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            QCOMPARE(control->font().families(), designed.families());
            QCOMPARE(control->font().pointSize(), 9);
        }
        // Labels sized to their text are measured again after the previews and must still equal
        // their size hints.
        QCOMPARE(form.Label1->size(), form.Label1->sizeHint());
        QCOMPARE(form.Label2->size(), form.Label2->sizeHint());
    }

    void cancelEndsWithoutCopying_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel button") << false;
        QTest::newRow("close box") << true;
    }

    // Both routes end the program exactly once without a box; the green preview is never written
    // to Vovu.zav.
    void cancelEndsWithoutCopying()
    {
        QFETCH(bool, closeBox);
        AppFolderFixture app;
        layOut(app);
        Form1 form;
        showAndWait(&form);
        clickFile(form.File1, green);
        if (closeBox) {
            form.close();
        } else {
            QTest::mouseClick(form.Command2, Qt::LeftButton);
        }
        QCOMPARE(app.programEnds, 1);
        QVERIFY(app.boxes.isEmpty());
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), shippedSkin(light));
    }

    void filesOfAnyKindAreListedAndChosen()
    {
        AppFolderFixture app;
        layOut(app);
        // Of the extra entries, only notes.txt and README may appear. The hidden skin, the folder
        // and the link must be left out.
        app.writeFile(QStringLiteral("Vovu/notes.txt"), "not a skin at all\n");
        app.writeFile(QStringLiteral("Vovu/README"), "no extension");
        app.writeFile(QStringLiteral("Vovu/.hidden.zav"), shippedSkin(dark));
        QVERIFY(QDir(app.path()).mkpath(QStringLiteral("Vovu/folder.zav")));
        // A link is not listed: its skin would not be copied.
        QVERIFY(
            QFile::link(app.filePath(QStringLiteral("Vovu/") + dark), app.filePath(QStringLiteral("Vovu/link.zav"))));
        Form1 form;
        showAndWait(&form);
        // In the order of the product's language: Chinese names by their reading, then the others.
        QCOMPARE(entries(form.File1),
                 (QStringList{green, light, dark, QStringLiteral("notes.txt"), QStringLiteral("README")}));

        // A file the library cannot use is quietly not shown, and can still be made current.
        const QPalette before = QApplication::palette();
        // Choosing a file that is not a skin still sets Text1 but leaves the palette exactly as it
        // was.
        clickFile(form.File1, QStringLiteral("notes.txt"));
        QCOMPARE(form.Text1->text(), app.filePath(QStringLiteral("Vovu/notes.txt")));
        QCOMPARE(QApplication::palette(), before);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        // Confirm copies whatever bytes were chosen, without checking that the file is a skin.
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), QByteArray("not a skin at all\n"));

        // The keyboard chooses too.
        form.File1->setFocus();
        QTest::keyClick(form.File1, Qt::Key_Home);
        QCOMPARE(form.Text1->text(), app.filePath(QStringLiteral("Vovu/") + green));
        QCOMPARE(QApplication::palette().color(QPalette::Window), windowColour(shippedSkin(green)));
        // The keyboard preview adds no box; the only one is the success box from the confirm
        // above.
        QCOMPARE(app.boxes.size(), 1);
    }

    // What the user chose turns out to be, or becomes before the confirm, something that must not
    // become the current skin: the confirm says why, and the current skin stays byte for byte.
    void hostileChoiceKeepsTheCurrentSkin_data()
    {
        // Each row names a change made to the chosen file after its preview, together with a
        // fragment the error text must contain.
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("cause");
        QTest::newRow("3 GB file") << "huge"
                                   << "文件过大";
        QTest::newRow("one byte over what the library takes") << "just over"
                                                              << "文件过大";
        QTest::newRow("replaced by a link to a private file") << "link"
                                                              << "这是一个链接，不是普通文件";
        QTest::newRow("replaced by a pipe") << "pipe"
                                            << "这不是一个普通文件";
        QTest::newRow("file size limit of one block") << "size limit"
                                                      << "文件超出了允许的大小";
    }

    void hostileChoiceKeepsTheCurrentSkin()
    {
        QFETCH(QString, attack);
        QFETCH(QString, cause);
        AppFolderFixture app;
        layOut(app);
        app.writeFile("private.txt", "private words");
        // The dark skin is chosen and previewed first, so every change below happens after the
        // choice and must be caught at confirm.
        const QString chosen = app.filePath(QStringLiteral("Vovu/") + dark);
        Form1 form;
        showAndWait(&form);
        clickFile(form.File1, dark);
        QCOMPARE(form.Text1->text(), chosen);

        if (attack == "huge" || attack == "just over") {
            // A sparse file: as large as it says, without filling the disk.
            QFile file(chosen);
            // QFile::resize extends the file without writing data. The huge row is 3×1024³ =
            // 3221225472 bytes; the other is 64×1024+1 = 65537 bytes, which the row name calls one
            // byte over what the library takes.
            QVERIFY(file.resize(attack == "huge" ? 3LL * 1024 * 1024 * 1024 : 64 * 1024 + 1));
        } else if (attack == "link") {
            QVERIFY(QFile::remove(chosen));
            // The skin becomes a link to private.txt, whose words must not become the current
            // skin.
            QVERIFY(QFile::link(app.filePath("private.txt"), chosen));
        } else if (attack == "pipe") {
            QVERIFY(QFile::remove(chosen));
            // A FIFO with no writer; mode 0600 keeps it to the owner, and the test requires mkfifo
            // to return 0.
            QCOMPARE(mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
        }
        {
            // The limit object exists only inside this block, around the click, so it is gone
            // before the checks below read files.
            std::optional<FileSizeLimit> limit;
            if (attack == "size limit") {
                limit.emplace(1);
            }
            QTest::mouseClick(form.Command1, Qt::LeftButton);
        }

        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].title, QStringLiteral("错误"));
        QVERIFY2(app.boxes[0].text.contains(cause), qPrintable(app.boxes[0].text));
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), shippedSkin(light));
        // Hidden entries are included, so nothing else with Vovu in its name may be left beside
        // the folder and the current skin.
        QCOMPARE(QDir(app.path()).entryList({QStringLiteral("*Vovu*")}, QDir::AllEntries | QDir::Hidden),
                 (QStringList{QStringLiteral("Vovu"), QStringLiteral("Vovu.zav")}));
        QVERIFY(form.isVisible());
    }

    // A current skin that is a link elsewhere is replaced by the new skin; what it pointed to stays.
    void currentSkinLinkIsReplacedNotWrittenThrough()
    {
        AppFolderFixture app;
        layOut(app);
        app.writeFile("private.txt", "private words");
        QVERIFY(QFile::remove(app.filePath("Vovu.zav")));
        // The current skin becomes a link to private.txt before the form opens.
        QVERIFY(QFile::link(app.filePath("private.txt"), app.filePath("Vovu.zav")));
        Form1 form;
        showAndWait(&form);
        clickFile(form.File1, dark);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].text, QStringLiteral("皮肤更换成功！软件重启后生效"));
        // After the copy, Vovu.zav is a regular file holding the dark skin, and the link's target
        // still has its own words.
        QVERIFY(!QFileInfo(app.filePath("Vovu.zav")).isSymLink());
        QCOMPARE(readAll(app.filePath("Vovu.zav")), shippedSkin(dark));
        QCOMPARE(readAll(app.filePath("private.txt")), QByteArray("private words"));
    }

    // A skin whose style would make every window huge is refused by the library: the preview
    // leaves the look and the window's size as they were, instead of exhausting memory.
    void hostileGeometryIsNotPreviewed()
    {
        AppFolderFixture app;
        layOut(app);
        // The dark skin's bytes followed by a rule asking every widget for 20000-pixel minimum
        // sizes.
        app.writeFile(QStringLiteral("Vovu/huge.zav"),
                      shippedSkin(dark) + "\n* { min-width: 20000px; min-height: 20000px; }\n");
        const RestoreOnExit started = changeCurrentFolder(app.path());
        Form1 form;
        showAndWait(&form);
        const QSize size = form.size();
        const QString styleSheet = qApp->styleSheet();
        clickFile(form.File1, QStringLiteral("huge.zav"));
        // The palette, style sheet and window size stay as they were. A list size hint under 1000
        // shows the rule never reached the list, and no box is shown.
        QCOMPARE(QApplication::palette().color(QPalette::Window), windowColour(shippedSkin(light)));
        QCOMPARE(qApp->styleSheet(), styleSheet);
        QCOMPARE(form.size(), size);
        QVERIFY(form.File1->sizeHint().width() < 1000);
        QVERIFY(app.boxes.isEmpty());
    }

    void refreshLinkRereadsTheFolder()
    {
        AppFolderFixture app;
        layOut(app);
        Form1 form;
        showAndWait(&form);
        // The green choice must survive a refresh that adds a file.
        clickFile(form.File1, green);
        app.writeFile(QStringLiteral("Vovu/新皮肤.zav"), shippedSkin(dark));
        QTest::mouseClick(form.Label1, Qt::LeftButton);
        QVERIFY(entries(form.File1).contains(QStringLiteral("新皮肤.zav")));
        QCOMPARE(form.File1->fileName(), green);

        // With the folder gone, a refresh empties the list quietly: no box, and the program keeps
        // running.
        QVERIFY(QDir(app.filePath(QStringLiteral("Vovu"))).removeRecursively());
        QTest::mouseClick(form.Label1, Qt::LeftButton);
        QCOMPARE(form.File1->count(), 0);
        QVERIFY(app.boxes.isEmpty());
        QCOMPARE(app.programEnds, 0);
    }

    void missingFolderKeepsTheList()
    {
        AppFolderFixture app;
        layOut(app);
        FileList list;
        list.setPath(app.filePath(QStringLiteral("Vovu")));
        // Pointing the list at a missing folder throws common::Failure, and the list keeps its old
        // path, its three entries and no chosen file.
        QVERIFY_THROWS_EXCEPTION(common::Failure, list.setPath(app.filePath(QStringLiteral("none"))));
        QCOMPARE(list.path(), app.filePath(QStringLiteral("Vovu")));
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.fileName(), QString());
    }

    void missingLibraryIsReported()
    {
        AppFolderFixture app;
        // The skin library link is left out on purpose.
        layOut(app, false);
        Form1 form;
        showAndWait(&form);
        // Opening the form needs no library; the error box comes only from the preview that a
        // click starts.
        QVERIFY(app.boxes.isEmpty());
        clickFile(form.File1, dark);
        QCOMPARE(form.Text1->text(), app.filePath(QStringLiteral("Vovu/") + dark));
        QCOMPARE(app.boxes.size(), 1);
        QCOMPARE(app.boxes[0].title, QStringLiteral("错误"));
        QVERIFY(app.boxes[0].text.contains(QLatin1String("libzavskin.so")));
    }

    void rootFolderJoinsWithOneSeparator()
    {
        AppFolderFixture app;
        // The application folder is the root, which already ends in a separator, so joins must not
        // double it.
        common::ApplicationFolder::setPathForTesting(QStringLiteral("/"));
        // Creates an empty file in the current folder; the temporary QFile closes it when
        // destroyed.
        QFile(QDir::current().filePath(QStringLiteral("here.zav"))).open(QIODevice::WriteOnly);
        Form1 form;
        showAndWait(&form);
        QCOMPARE(form.Text2->text(), QStringLiteral("/Vovu.zav"));
        QCOMPARE(Form1::skinsFolder(), QStringLiteral("/Vovu/"));
        // Without /Vovu the list stays on the current folder; a choice still joins to the skins folder.
        clickFile(form.File1, QStringLiteral("here.zav"));
        QCOMPARE(form.Text1->text(), QStringLiteral("/Vovu/here.zav"));
        QCOMPARE(app.boxes.size(), 1);
        // The library error names /libzavskin.so and its text holds no double slash.
        QVERIFY(app.boxes[0].text.contains(QLatin1String("/libzavskin.so")));
        QVERIFY(!app.boxes[0].text.contains(QLatin1String("//")));
    }

    void startedElsewhereShowsThatFoldersSkin()
    {
        AppFolderFixture app;
        layOut(app);
        // The current folder gets its own Vovu.zav holding the green skin, unlike the light one in
        // the application folder.
        QFile elsewhere(QDir::current().filePath(QStringLiteral("Vovu.zav")));
        QVERIFY(elsewhere.open(QIODevice::WriteOnly));
        elsewhere.write(shippedSkin(green));
        elsewhere.close();

        Form1 form;
        showAndWait(&form);
        // At startup, the window takes its look from the current folder's Vovu.zav.
        QCOMPARE(QApplication::palette().color(QPalette::Window), windowColour(shippedSkin(green)));
        clickFile(form.File1, dark);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        // Confirm writes into the application folder, while the current folder's file keeps its
        // green bytes.
        QCOMPARE(readAll(app.filePath(QStringLiteral("Vovu.zav"))), shippedSkin(dark));
        QCOMPARE(readAll(elsewhere.fileName()), shippedSkin(green));
    }

    void siteLinksOpenTheMakersSite_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("opener");
        // The last row runs the label with no opener to be found.
        QTest::newRow("address label") << "Label2" << true;
        QTest::newRow("technical centre") << "Command3" << true;
        QTest::newRow("no opener anywhere") << "Label2" << false;
    }

    void siteLinksOpenTheMakersSite()
    {
        QFETCH(QString, control);
        QFETCH(bool, opener);
        AppFolderFixture app;
        layOut(app);
        std::optional<RestoreOnExit> path;
        if (opener) {
            // A stand-alone opener script in the application folder that only its owner may read
            // and run.
            app.writeFile(QStringLiteral("xdg-open"), "#!/bin/sh\n");
            QFile::setPermissions(app.filePath(QStringLiteral("xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
        } else {
            // PATH becomes only the empty temporary folder, so no opener can be found on it.
            path.emplace(setEnvironment("PATH", m_elsewhere->path().toLocal8Bit()));
        }
        QList<platform::ProcessStart::Launch> launches;
        // Launches are recorded instead of started; cleanup puts the normal launcher back.
        platform::ProcessStart::setLauncherForTesting(
            [&](const platform::ProcessStart::Launch &launch) { launches << launch; });

        Form1 form;
        showAndWait(&form);
        QTest::mouseClick(form.findChild<QWidget *>(control), Qt::LeftButton);
        // PATH is restored right after the click, before any check that could end the test early.
        path.reset();

        QVERIFY(app.boxes.isEmpty());
        QCOMPARE(app.programEnds, 0);
        if (opener) {
            QCOMPARE(launches.size(), 1);
            // One launch is expected: the opener in the application folder with the maker's site
            // as its only argument. The label's text must stay the site.
            QCOMPARE(launches[0].program, app.filePath(QStringLiteral("xdg-open")));
            QCOMPARE(launches[0].arguments, QStringList{common::SiteAddresses::makerSite});
            QCOMPARE(form.Label2->text(), common::SiteAddresses::makerSite);
        } else {
            QVERIFY(launches.isEmpty());
        }
    }

private:
    // The temporary current folder for each test, made in init and removed in cleanup.
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    // Holds the folder change; resetting it returns to the folder the test started in.
    std::optional<RestoreOnExit> m_current;
};

LUNVALE_TEST_MAIN(TestSkinChanger)
#include "tst_skinchanger.moc"
