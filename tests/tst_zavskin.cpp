/*
 * Tests the skin library by loading it at run time, resolving its Skin_AttachEx entry point,
 * handing it files and arguments, and then checking both the status it returns and the
 * application's palette and style sheet. Before each slot, init sets a baseline look that no skin
 * has, and cleanup clears it afterwards. A refused attach is therefore proven harmless when that
 * baseline survives unchanged. Hostile files are also handed straight to zavskin::parse, which
 * must give the same status. Other slots cover valid text, the shipped skins, random mutations,
 * live windows, threads, and loading through platform::SkinLibrary.
 */
#include "support/filecontent.h"
#include "support/restoreonexit.h"
#include "support/testmain.h"
#include "support/zavmutator.h"

#include "browser/controls/picturebox.h"
#include "platform/skinlibrary.h"
#include "zavskin/zavskin.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>

#include <thread>
#include <utility>

using zavskin::Status;

namespace {

using AttachFunction = int (*)(const char *, const char *);

// The reference valid skin has a version 1 header, a non-ASCII name, eight palette roles and one
// style rule. Most rejection rows change exactly one piece of it, so the expected status names
// that one fault.
const QByteArray goodSkin = "ZAV 1\n"
                            "name = 测试\n"
                            "[palette]\n"
                            "window = #102030\n"
                            "windowText = #f0f0f0\n"
                            "base = #000000\n"
                            "text = #ffffff\n"
                            "button = #203040\n"
                            "buttonText = #eeeeee\n"
                            "highlight = #ff8800\n"
                            "highlightedText = #000000\n"
                            "[style]\n"
                            "QPushButton { color: #ff0000; border: 1px solid #00ff00; }\n";

// Takes the text by value, so replace edits a copy and goodSkin stays intact. If before does not
// occur, the text comes back unchanged and the row would test the valid skin instead.
QByteArray replaced(QByteArray text, const QByteArray &before, const QByteArray &after)
{
    return text.replace(before, after);
}

QByteArray withStyle(const QByteArray &style)
{
    // Keeps everything before "[style]" and appends a new style section, so only the rules differ
    // from goodSkin; the appended text gets no newline unless the caller adds one.
    return goodSkin.left(goodSkin.indexOf("[style]")) + "[style]\n" + style;
}

// Counts the events of one type that reach an object while it lives.
class EventCounter : public QObject
{
public:
    // Filters only the one watched object. The count is held by reference, so the caller's int
    // must outlive this counter.
    EventCounter(QObject *watched, QEvent::Type type, int &count)
        : m_type(type)
        , m_count(count)
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        m_count += event->type() == m_type ? 1 : 0;
        // Returning false lets the event go on to the object, so counting never changes how it
        // behaves.
        return false;
    }

private:
    QEvent::Type m_type;
    int &m_count;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write fails too. As a QVERIFY2 inside a helper, a failure records the test as failed
    // and returns only from writeFile, not from the calling slot.
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

QStringList shippedSkins()
{
    // The folder comes from a build macro. Only files matching *.zav are listed, sorted by name,
    // and each is returned as a path inside that folder.
    const QDir folder(QStringLiteral(ZAVSKIN_SKINS_FOLDER));
    QStringList paths;
    for (const QString &name : folder.entryList({QStringLiteral("*.zav")}, QDir::Files, QDir::Name)) {
        paths << folder.filePath(name);
    }
    return paths;
}

} // namespace

class TestZavSkin : public QObject
{
    Q_OBJECT

    AttachFunction attach = nullptr;
    QLibrary library{QStringLiteral(ZAVSKIN_LIBRARY_FILE)};
    // Read back from the application after setting, so later comparisons use the palette Qt
    // actually holds.
    QPalette baselinePalette;
    const QString baselineSheet = QStringLiteral("QLabel { color: #123456; }");

    // A look no skin has, so that any change the library makes shows.
    void setBaseline()
    {
        qApp->setStyleSheet(baselineSheet);
        // The two-colour QPalette constructor derives every role from a button and a window
        // colour, giving a look a skin is not expected to produce by accident.
        QApplication::setPalette(QPalette(QColor(0x31, 0x41, 0x59), QColor(0x27, 0x18, 0x28)));
        baselinePalette = QApplication::palette();
    }

    void verifyBaselineKept()
    {
        QCOMPARE(qApp->styleSheet(), baselineSheet);
        QCOMPARE(QApplication::palette(), baselinePalette);
    }

private slots:
    void initTestCase()
    {
        // A failure here ends the whole run, since every later slot calls through attach or the
        // library.
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        // resolve yields null if the symbol is absent, which the next check catches.
        attach = reinterpret_cast<AttachFunction>(library.resolve("Skin_AttachEx"));
        QVERIFY(attach);
    }

    void init() { setBaseline(); }

    void cleanup()
    {
        // Clearing to an empty sheet and a default palette lets the next init start from Qt's own
        // defaults.
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }

    void hostileFilesChangeNothing_data()
    {
        // kind picks the setup: "file" writes bytes to the skin path, "folder" puts a directory at
        // that path, and "missing" creates nothing.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");

        const auto row = [](const char *name, const QByteArray &bytes, Status status) {
            QTest::newRow(name) << "file" << bytes << int(status);
        };
        QTest::newRow("missing") << "missing" << QByteArray() << int(Status::NotFound);
        QTest::newRow("a folder") << "folder" << QByteArray() << int(Status::NotFound);
        row("empty", QByteArray(), Status::BadHeader);
        // Valid all the way, only too long: the size decides before anything is read.
        row("oversized", goodSkin + QByteArray(zavskin::maxFileBytes, '\n'), Status::TooLarge);
        row("truncated header", "ZA", Status::BadHeader);
        row("header only", "ZAV 1\n", Status::Missing);
        row("name only", "ZAV 1\nname = 测试\n", Status::Missing);
        row("header not first", "\n" + goodSkin, Status::BadHeader);
        row("wrong version", replaced(goodSkin, "ZAV 1", "ZAV 2"), Status::UnsupportedVersion);
        // Twenty nines exceed the 64-bit range (about 1.8e19), yet the status must still be
        // UnsupportedVersion rather than BadHeader.
        row("huge version", replaced(goodSkin, "ZAV 1", "ZAV 99999999999999999999"), Status::UnsupportedVersion);
        row("version not a number", replaced(goodSkin, "ZAV 1", "ZAV 1.0"), Status::BadHeader);
        // The explicit length keeps the embedded NUL; without it the literal would stop at "a".
        row("NUL bytes", replaced(goodSkin, "测试", QByteArray("a\0b", 3)), Status::NotText);
        row("invalid UTF-8", replaced(goodSkin, "测试", "\xff\xfe"), Status::NotText);
        // 测 takes three bytes in UTF-8, and left(index + 1) keeps only its first byte, so the file
        // ends partway through a character.
        row("cut inside a character", goodSkin.left(goodSkin.indexOf("测") + 1), Status::NotText);
        row("escape character", replaced(goodSkin, "测试", "\x1b[2J"), Status::NotText);
        row("random bytes", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), Status::NotText);
        // The cut leaves only window, windowText, base and text, so four required roles are
        // missing.
        row("truncated in the palette", goodSkin.left(goodSkin.indexOf("button =")), Status::Missing);
        // The last line ends in " #00ff00; }\n", which is twelve bytes. Dropping them leaves
        // "border: 1px solid" with the rule never closed.
        row("truncated in a rule", goodSkin.left(goodSkin.size() - 12), Status::BadStyle);
        row("no name", replaced(goodSkin, "name = 测试\n", ""), Status::Missing);
        row("empty name", replaced(goodSkin, "name = 测试", "name ="), Status::Missing);
        // Without the section header, the role lines sit in the header part and are expected to be
        // reported as unknown keys, not as missing roles.
        row("no palette section", replaced(goodSkin, "[palette]\n", ""), Status::UnknownKey);
        row("required role missing", replaced(goodSkin, "highlight = #ff8800\n", ""), Status::Missing);
        row("unknown key", replaced(goodSkin, "name = 测试", "name = 测试\nauthor = me"), Status::UnknownKey);
        row("unknown role", replaced(goodSkin, "base =", "border ="), Status::UnknownKey);
        row("unknown section", replaced(goodSkin, "[style]", "[fonts]"), Status::UnknownKey);
        // BASE repeats base in another case, so role keys are matched without regard to case.
        row("role twice", replaced(goodSkin, "base = #000000", "base = #000000\nBASE = #111111"), Status::Duplicate);
        // Appends an empty second palette section after a complete first one.
        row("palette twice", goodSkin.left(goodSkin.indexOf("[style]")) + "[palette]\n", Status::Duplicate);
        row("colour with a bad digit", replaced(goodSkin, "#102030", "#10203g"), Status::BadColour);
        row("short colour", replaced(goodSkin, "#102030", "#123"), Status::BadColour);
        row("colour name", replaced(goodSkin, "#102030", "red"), Status::BadColour);
        // Comments count only as whole lines; a trailing "# dark" makes the colour value invalid.
        row("colour with a comment", replaced(goodSkin, "#102030", "#102030 # dark"), Status::BadColour);
        row("line without a value", replaced(goodSkin, "[palette]", "[palette]\nwindow"), Status::BadLine);
        row("section not closed", replaced(goodSkin, "[palette]", "[palette"), Status::BadLine);
        row("huge line", replaced(goodSkin, "测试", QByteArray(5000, 'a')), Status::LineTooLong);
        // Exactly maxFileBytes bytes with no newline is expected to fail on line length, not on
        // size, so a file of exactly that size is not too large.
        row("one endless line", QByteArray(zavskin::maxFileBytes, 'Z'), Status::LineTooLong);
        row("picture in a rule", withStyle("QWidget { background-image: url(/etc/passwd); }"), Status::BadStyle);
        row("picture hidden by spacing", withStyle("QWidget { border-image: URL (x.png); }"), Status::BadStyle);
        row("property set by a rule", withStyle("QLineEdit { qproperty-text: \"lost\"; }"), Status::BadStyle);
        // The doubled backslash puts a single backslash into the file, so the rule holds a
        // style-sheet escape, which must be refused.
        row("escape in a rule", withStyle("QWidget { b\\61 ckground: red; }"), Status::BadStyle);
        row("import", withStyle("@import \"other.qss\";"), Status::BadStyle);
        row("unbalanced brace", withStyle("QPushButton { color: red; }}"), Status::BadStyle);
        row("nested block", withStyle("QPushButton { QLabel { color: red; } }"), Status::BadStyle);
        row("declaration without a rule", withStyle("color: red;"), Status::BadStyle);
        row("comment not closed", withStyle("/* QPushButton { color: red; }"), Status::BadStyle);
        row("not a declaration", withStyle("QPushButton { red }"), Status::BadStyle);
        row("not a selector", withStyle("Q%Push/Button { color: red; }"), Status::BadStyle);
        QByteArray bigStyle;
        // Each appended rule is 32 bytes, so the loop stops with a style between 1 and 32 bytes
        // past maxStyleBytes.
        while (bigStyle.size() <= zavskin::maxStyleBytes) {
            bigStyle += "QPushButton { color: #ff0000; }\n";
        }
        row("oversized style", withStyle(bigStyle), Status::BadStyle);
        // Valid style text that would make every window huge enough to exhaust memory.
        row("huge minimum size on everything", withStyle("* { min-width: 20000px; min-height: 20000px; }"),
            Status::BadStyle);
        row("huge width in points", withStyle("QWidget { width: 9000pt; }"), Status::BadStyle);
        // A bare number with no unit is still treated as a length and bounded.
        row("huge height without a unit", withStyle("QPushButton { min-height: 5000; }"), Status::BadStyle);
        row("huge font", withStyle("* { font-size: 2000px; }"), Status::BadStyle);
        row("huge font in the shorthand", withStyle("* { font: bold 900pt \"Noto Sans\"; }"), Status::BadStyle);
        row("huge padding", withStyle("QLabel { padding: 1px 1px 1px 3000px; }"), Status::BadStyle);
        row("huge negative margin", withStyle("QLabel { margin-left: -30000px; }"), Status::BadStyle);
        row("huge border among colours", withStyle("QFrame { border: 20000px solid #ffffff; }"), Status::BadStyle);
        // Compare with the accepted row below. There, 72pt fonts, 64px borders and a font-weight
        // of 900 pass, while here 900pt, 20000px and 400px of spacing are refused.
        row("huge spacing", withStyle("QMenu { spacing: 400px; }"), Status::BadStyle);
        row("huge icons", withStyle("QPushButton { icon-size: 10000px; }"), Status::BadStyle);
        row("huge length in em", withStyle("QPushButton { max-height: 500em; }"), Status::BadStyle);
        row("exponent", withStyle("QPushButton { min-width: 1e9px; }"), Status::BadStyle);
        row("unknown unit", withStyle("QPushButton { min-width: 900mm; }"), Status::BadStyle);
    }

    void hostileFilesChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);

        QTemporaryDir dir;
        // QTemporaryDir removes the folder and the skin when the slot returns.
        const QString path = dir.filePath(QStringLiteral("skin.zav"));
        if (kind == QLatin1String("file")) {
            writeFile(path, bytes);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("skin.zav")));
        }
        // The empty second argument is the reserved text, which the bad-argument rows show must be
        // empty or null.
        QCOMPARE(attach(path.toLocal8Bit().constData(), ""), status);
        verifyBaselineKept();
        // The parser alone gives the same answer for what it is handed.
        if (kind == QLatin1String("file")) {
            // Only file rows have bytes for the parser; missing and folder rows fail before any
            // text exists.
            QCOMPARE(int(zavskin::parse(bytes).status), status);
        }
    }

    void badArgumentsChangeNothing_data()
    {
        QTest::addColumn<bool>("nullName");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("reserved");
        QTest::newRow("null name") << true << QByteArray() << QByteArray();
        QTest::newRow("empty name") << false << QByteArray("") << QByteArray();
        // One byte over the path limit, so the name is refused by its length alone.
        QTest::newRow("overlong name") << false << QByteArray(zavskin::maxPathBytes + 1, 'a') << QByteArray();
        // Non-empty reserved text is refused even with a valid name, whereas empty or null
        // reserved text is accepted elsewhere.
        QTest::newRow("reserved text given") << false << QByteArray("good.zav") << QByteArray("key");
    }

    void badArgumentsChangeNothing()
    {
        QFETCH(bool, nullName);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, reserved);
        QTemporaryDir dir;
        writeFile(dir.filePath("good.zav"), goodSkin);
        // A valid good.zav sits in the current folder, so for the reserved-text row BadArgument
        // can come only from the arguments and not from a missing file.
        const RestoreOnExit current = changeCurrentFolder(dir.path());
        // The nullName flag is needed because constData of a null QByteArray still points at a
        // terminating zero, never at null.
        const int status = attach(nullName ? nullptr : name.constData(), reserved.constData());
        QCOMPARE(status, int(Status::BadArgument));
        verifyBaselineKept();
    }

    void goodFilesGiveTheirColours_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("style");
        const QString style = QStringLiteral("QPushButton { color: #ff0000; border: 1px solid #00ff00; }\n");
        QTest::newRow("plain") << goodSkin << style;
        // A UTF-8 byte order mark plus CRLF line endings must parse to the same skin.
        QTest::newRow("byte order mark and CRLF") << "\xEF\xBB\xBF" + replaced(goodSkin, "\n", "\r\n") << style;
        // Adds comment lines, a blank line, an indented and mixed-case section name, a
        // tab-indented comment, and a role key in capitals.
        QTest::newRow("comments, blanks and any case") << replaced(
            replaced(goodSkin, "[palette]", "# a comment\n\n  [Palette]  \n\t# another"), "windowText", "WINDOWTEXT")
                                                       << style;
        // With no style section the parsed style is empty, matching the null QString expected.
        QTest::newRow("no style section") << goodSkin.left(goodSkin.indexOf("[style]")) << QString();
        // Lengths a desktop look needs pass, and so do numbers that are not lengths.
        const QString lengths = QStringLiteral(
            "QPushButton { min-width: 256px; min-height: 2em; padding: 3px 10px; margin: -4px; border: 64px solid "
            "#123456; "
            "border-radius: 4px; icon-size: 32px; font: 75 12pt \"SimSun-18030\"; font-weight: 900; }\n"
            "QLabel { font-size: 72pt; color: rgb(255, 255, 255); "
            "background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1000, stop: 0 #ffffff, stop: 1 #000000); }\n");
        QTest::newRow("lengths within bounds") << withStyle(lengths.toUtf8()) << lengths;
    }

    void goodFilesGiveTheirColours()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, style);
        const zavskin::Parsed parsed = zavskin::parse(bytes);
        QVERIFY2(parsed.ok(), qPrintable(QStringLiteral("line %1: %2").arg(parsed.line).arg(parsed.message)));
        QCOMPARE(parsed.skin.name, QStringLiteral("测试"));
        // Both sides are trimmed, so trailing newlines around the rules do not decide the
        // comparison.
        QCOMPARE(parsed.skin.style.trimmed(), style.trimmed());

        const QPalette palette = zavskin::makePalette(parsed.skin);
        QCOMPARE(palette.color(QPalette::Window), QColor(0x10, 0x20, 0x30));
        QCOMPARE(palette.color(QPalette::WindowText), QColor(0xf0, 0xf0, 0xf0));
        QCOMPARE(palette.color(QPalette::Highlight), QColor(0xff, 0x88, 0x00));
        // Roles the file leaves out follow the ones it gives.
        QCOMPARE(palette.color(QPalette::ToolTipBase), QColor(0, 0, 0));
        QCOMPARE(palette.color(QPalette::ToolTipText), QColor(0xff, 0xff, 0xff));
        QCOMPARE(palette.color(QPalette::Link), QColor(0xff, 0x88, 0x00));
        // The disabled group must get its own text colour rather than copying the active one.
        QVERIFY(palette.color(QPalette::Disabled, QPalette::Text) != palette.color(QPalette::Active, QPalette::Text));
    }

    void shippedSkinsAreValidAndDistinct()
    {
        const QStringList skins = shippedSkins();
        QVERIFY(skins.size() >= 6);
        QSet<QRgb> windows;
        int dark = 0;
        for (const QString &path : skins) {
            const zavskin::Parsed parsed = zavskin::readFile(path);
            const QString fault = QStringLiteral("%1 line %2: %3").arg(path).arg(parsed.line).arg(parsed.message);
            QVERIFY2(parsed.ok(), qPrintable(fault));
            // completeBaseName drops only the last suffix, so a file named A.zav must declare the
            // name A.
            QCOMPARE(parsed.skin.name, QFileInfo(path).completeBaseName());
            const QPalette palette = zavskin::makePalette(parsed.skin);
            // Window colours go into a set; the count check below then requires every shipped skin
            // to have its own window colour.
            windows.insert(palette.color(QPalette::Window).rgb());
            dark += palette.color(QPalette::Window).lightness() < 128;
            // Text must stand out from what it is drawn on.
            for (const auto &[front, back] :
                 {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::Text, QPalette::Base},
                  std::pair{QPalette::ButtonText, QPalette::Button},
                  std::pair{QPalette::HighlightedText, QPalette::Highlight}}) {
                // The lightness gap must exceed 80 out of 255 for all four text and background
                // pairs.
                QVERIFY2(qAbs(palette.color(front).lightness() - palette.color(back).lightness()) > 80,
                         qPrintable(path));
            }
        }
        QCOMPARE(windows.size(), skins.size());
        // There must be at least two dark and two light skins; with six skins, dark must lie
        // between 2 and 4.
        QVERIFY(dark >= 2 && dark <= skins.size() - 2);
    }

    void mutatedAndRandomInputsNeverCrash()
    {
        QList<QByteArray> seeds{goodSkin};
        for (const QString &path : shippedSkins()) {
            seeds << readAll(path);
        }
        // A fixed seed makes every run produce the same 2000 inputs, so a failing round can be
        // reproduced.
        QRandomGenerator random(20240611);
        int accepted = 0;
        for (int round = 0; round < 2000; ++round) {
            const QByteArray input = mutatedSkin(random, seeds, round);
            const zavskin::Parsed parsed = zavskin::parse(input);
            if (parsed.ok()) {
                ++accepted;
                QVERIFY(!parsed.skin.name.isEmpty());
                // An accepted file must carry a name and at least the eight required colours.
                QVERIFY(parsed.skin.colours.size() >= 8);
            } else {
                // A refusal must name a specific fault; Internal would mean the parser failed in
                // itself.
                QVERIFY(parsed.status != Status::Internal);
            }
        }
        // Some mutations leave a valid file; the run must have exercised both answers.
        QVERIFY(accepted > 0);
    }

    void attachReskinsOpenAndLaterWindows()
    {
        QTemporaryDir dir;
        // A name with CJK characters and a space is passed as local 8-bit bytes, as the exported
        // function receives it.
        const QString path = dir.filePath(QStringLiteral("樱花 粉.zav"));
        writeFile(path, goodSkin);

        QPushButton before(QStringLiteral("before"));
        before.show();
        QVERIFY(QTest::qWaitForWindowExposed(&before));

        // Zero is the success status.
        QCOMPARE(attach(path.toLocal8Bit().constData(), ""), 0);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
        QVERIFY(qApp->styleSheet().contains(QLatin1String("QPushButton")));
        // A window that was already open takes the new palette.
        QCOMPARE(before.palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));

        QMessageBox later(QMessageBox::NoIcon, QStringLiteral("提示"), QStringLiteral("later"));
        later.show();
        QVERIFY(QTest::qWaitForWindowExposed(&later));
        QCOMPARE(later.palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
        QCOMPARE(later.palette().color(QPalette::WindowText), QColor(0xf0, 0xf0, 0xf0));
        // The style rules reach the later window's buttons.
        const QImage button = later.findChild<QPushButton *>()->grab().toImage();
        // At x 0, halfway down, the pixel is the rule's 1px green border, so the style sheet
        // reached a dialog created after the attach.
        QCOMPARE(button.pixelColor(0, button.height() / 2), QColor(0x00, 0xff, 0x00));

        // The skin in effect, attached again (as each new browser window does), restyles no open
        // widget: restyling them all would make every window cost more than the one before.
        int restyled = 0;
        // The counter watches the window that was open before the first attach.
        EventCounter counter(&before, QEvent::StyleChange, restyled);
        QCOMPARE(attach(path.toLocal8Bit().constData(), ""), 0);
        QCOMPARE(restyled, 0);

        // A second skin with the same rules still recolours what the rules reach.
        writeFile(path, replaced(goodSkin, "window = #102030", "window = #405060"));
        QCOMPARE(attach(path.toLocal8Bit().constData(), ""), 0);
        QCOMPARE(before.palette().color(QPalette::Window), QColor(0x40, 0x50, 0x60));

        // Beneath the style rules, the style that draws from the palette.
        qApp->setStyleSheet(QString());
        // Fusion is expected once the sheet is cleared.
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    }

    void relativeNamesAreTakenFromTheCurrentFolder()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("Vovu.zav")), goodSkin);
        const RestoreOnExit current = changeCurrentFolder(dir.path());
        // A bare relative name and a null reserved pointer must both be accepted.
        const int status = attach("Vovu.zav", nullptr);
        QCOMPARE(status, 0);
        QCOMPARE(QApplication::palette().color(QPalette::Base), QColor(0, 0, 0));
    }

    // Draws a 24 by 24 green picture with a yellow 8 by 8 square from (8, 8) to (15, 15). Then,
    // for every shipped skin, it checks the pixel at (2, 2) outside the square and the one at (12,
    // 12) inside it.
    void picturesKeepTheirPicturesInEverySkin()
    {
        QPixmap picture(24, 24);
        picture.fill(QColor(0x12, 0xab, 0x34));
        {
            QPainter painter(&picture);
            painter.fillRect(8, 8, 8, 8, QColor(0xfe, 0xdc, 0x01));
        }
        QWidget window;
        window.resize(100, 100);
        // The window owns the box as its parent and deletes it.
        auto *box = new browser::PictureBox(&window);
        box->setGeometry(10, 10, 24, 24);
        box->setPicture(picture);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        for (const QString &path : shippedSkins()) {
            QCOMPARE(attach(path.toLocal8Bit().constData(), ""), 0);
            const QImage shown = box->grab().toImage();
            QCOMPARE(shown.pixelColor(2, 2), QColor(0x12, 0xab, 0x34));
            QCOMPARE(shown.pixelColor(12, 12), QColor(0xfe, 0xdc, 0x01));
        }
    }

    void anotherThreadIsRefused()
    {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("good.zav")).toLocal8Bit();
        writeFile(QString::fromLocal8Bit(path), goodSkin);
        // Starting at -1 shows whether the thread ever set the status.
        int status = -1;
        // join runs before status is read, so the check never races the thread.
        std::thread([&] { status = attach(path.constData(), ""); }).join();
        QCOMPARE(status, int(Status::WrongThread));
        verifyBaselineKept();
    }

    void browserCopyLoadsByItsFullPath()
    {
        // Vovu.dll is expected next to the library file, and SkinLibrary is given that full path.
        const QString copy = QFileInfo(QStringLiteral(ZAVSKIN_LIBRARY_FILE)).dir().filePath(QStringLiteral("Vovu.dll"));
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("good.zav")), goodSkin);
        platform::SkinLibrary skinLibrary(copy);
        skinLibrary.attach(dir.filePath(QStringLiteral("good.zav")), QString());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    }
};

LUNVALE_TEST_MAIN(TestZavSkin)
#include "tst_zavskin.moc"
