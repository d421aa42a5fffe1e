/*
 * Tests helpers the programs share. It checks private permissions on the user's data, how page
 * text is shown, application-folder joins, the error policies and the message box, twip geometry,
 * case-insensitive file lookup, Chinese failure descriptions for file operations, and handing
 * files to the desktop. WithoutAccessOverride drops the superuser's file-access capabilities from
 * the thread for its lifetime, so permission failures can be met as root. DesktopStandIn records
 * the URLs handed to the desktop. cleanup resets the folder, responder and program-end hooks after
 * each test function.
 */
#include "support/filesizelimit.h"
#include "support/restoreonexit.h"
#include "support/testmain.h"

#include "browser/splash/splashpicture.h"
#include "common/applicationfolder.h"
#include "common/errorpolicy.h"
#include "common/failure.h"
#include "common/messagebox.h"
#include "common/pagetext.h"
#include "common/programend.h"
#include "platform/browserdata.h"
#include "platform/browsersettings.h"
#include "platform/filesystem.h"
#include "platform/processstart.h"
#include "platform/skinlibrary.h"
#include "platform/twips.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <linux/capability.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The superuser may read whatever the permission bits say; this takes that power from the calling
// thread for a while, so that a test meets a file it may not read as any user would.
class WithoutAccessOverride
{
public:
    // A non-root user has nothing to drop, so works() is true at once. For root, capget reads the
    // sets; if it fails, works() stays false.
    WithoutAccessOverride()
    {
        if (geteuid() != 0) {
            m_works = true;
            return;
        }
        if (syscall(SYS_capget, &m_header, m_saved) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Both capabilities are numbered below 32, so they live in the first of the two data
        // words; only the effective set is reduced.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
        m_works = m_dropped;
    }
    // Puts back the saved sets only when capset had changed them.
    ~WithoutAccessOverride()
    {
        if (m_dropped) {
            syscall(SYS_capset, &m_header, m_saved);
        }
    }
    bool works() const { return m_works; }

private:
    // Version 3 of the header takes two data words, hence the arrays of two; pid 0 is the calling
    // thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    bool m_works = false;
};

// Takes what is handed to the desktop for opening, in place of the desktop's own program.
class DesktopStandIn : public QObject
{
    Q_OBJECT
public:
    // Each URL the desktop was asked to open, in order.
    QList<QUrl> opened;

public slots:
    // A slot, because setUrlHandler below finds it by the name "open".
    void open(const QUrl &url) { opened << url; }
};
} // namespace

namespace ApplicationFolder = common::ApplicationFolder;
using common::Failure;
namespace MessageBox = common::MessageBox;
namespace ErrorPolicy = common::ErrorPolicy;

class TestCommon : public QObject
{
    Q_OBJECT

private slots:
    // What the browser keeps of the user (cookies, history, open addresses) is no other user's to read,
    // whatever the umask: its folders are made private or tightened, and a file it writes into such
    // a folder is private too, while a file written elsewhere keeps the umask's permissions. A link
    // in the folder is not followed.
    void userDataIsTheUsersAlone()
    {
        // With umask 022 and no tightening, folders come out 0755 and files 0644, as the first two
        // checks confirm.
        const mode_t previous = ::umask(022);
        QTemporaryDir root;
        const QString data = root.filePath("data");
        const QString cache = root.filePath("cache");
        const QString outside = root.filePath("outside");
        QVERIFY(QDir().mkpath(data + "/webkit") && QDir().mkpath(outside));
        QFile session(data + "/session.json");
        QVERIFY(session.open(QIODevice::WriteOnly));
        session.close();
        // elsewhere links to outside; outside still reads 0755 afterwards, showing that
        // keepPrivate did not follow the link.
        QVERIFY(QFile::link(outside, data + "/elsewhere"));
        const auto mode = [](const QString &path) {
            struct stat status
            {
            };
            // lstat looks at a link itself rather than its target; a missing path gives -1.
            return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(data), 0755);
        QCOMPARE(mode(data + "/session.json"), 0644);

        // keepPrivate works on the folders set for testing; the override is cleared straight
        // after.
        platform::BrowserData::setFoldersForTesting(data, cache);
        platform::BrowserData::keepPrivate();
        platform::BrowserData::setFoldersForTesting({}, {});
        QCOMPARE(mode(data), 0700);
        // The cache folder did not exist before, so keepPrivate made it, and made it 0700.
        QCOMPARE(mode(cache), 0700);
        QCOMPARE(mode(data + "/webkit"), 0700);
        QCOMPARE(mode(data + "/session.json"), 0600);
        QCOMPARE(mode(outside), 0755);

        // A file written into the private folder gets 0600 even under umask 022, while one written
        // outside keeps 0644.
        platform::FileSystem::replaceAtomically(data + "/sitezoom.json", "{}");
        platform::FileSystem::replaceAtomically(outside + "/shared.txt", "text");
        ::umask(previous);
        QCOMPARE(mode(data + "/sitezoom.json"), 0600);
        QCOMPARE(mode(outside + "/shared.txt"), 0644);
    }

    void pageTextIsShownAsItIs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain Chinese") << QString("新闻 - 首页") << QString("新闻 - 首页");
        QTest::newRow("a right-to-left override turning a name around")
            << QString::fromUtf16(u"photo\u202Egpj.exe") << QString("photogpj.exe");
        // Newline, tab, U+0007 and the C1 control U+009B are all removed.
        QTest::newRow("control characters") << QString("a\nb\tc\u0007d\u009b") << QString("abcd");
        QTest::newRow("right-to-left letters kept in their own run")
            << QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD 1")
            << QString::fromUtf16(u"\u2068\u05E9\u05DC\u05D5\u05DD 1\u2069");
        // shown() leaves markup as literal text; only toolTip escapes it.
        QTest::newRow("markup stays text") << QString("<b>x</b>") << QString("<b>x</b>");
    }

    void pageTextIsShownAsItIs()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(common::PageText::shown(text), shown);
        // As a tool tip, which Qt reads as markup when it looks like it, the markup is escaped.
        QVERIFY(!common::PageText::toolTip("<b>x</b>").contains("<b>"));
    }

    void cleanup()
    {
        // Runs after each test function and clears the hooks the tests below set.
        ApplicationFolder::setPathForTesting(QString());
        MessageBox::setResponderForTesting({});
        common::ProgramEnd::setHandlerForTesting({});
    }

    void joins_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("separatorJoined");
        QTest::addColumn<QString>("plainJoined");
        QTest::newRow("ordinary folder") << "/opt/lunvale"
                                         << "/opt/lunvale/收藏"
                                         << "/opt/lunvale/Logo.jpg";
        QTest::newRow("root folder") << "/"
                                     << "/收藏"
                                     << "//Logo.jpg";
    }

    void joins()
    {
        QFETCH(QString, folder);
        QFETCH(QString, separatorJoined);
        QFETCH(QString, plainJoined);
        ApplicationFolder::setPathForTesting(folder);
        QCOMPARE(ApplicationFolder::path(), folder);
        QCOMPARE(ApplicationFolder::separatorJoin(QStringLiteral("收藏")), separatorJoined);
        QCOMPARE(ApplicationFolder::plainJoin(QStringLiteral("/Logo.jpg")), plainJoined);
    }

    void continueOnErrorRunsEveryStep()
    {
        QStringList done;
        // Each step runs even after earlier ones throw, whether a Failure or a std::runtime_error,
        // so "first" and "last" are both recorded.
        ErrorPolicy::continueOnError({
            [&] { done << "first"; },
            [&] { throw Failure("broken"); },
            [&] { throw std::runtime_error("also broken"); },
            [&] { done << "last"; },
        });
        QCOMPARE(done, (QStringList{"first", "last"}));
    }

    // The real box, answered with real keys and clicks: only 是 itself says yes.
    void yesNoBoxSaysNoUnlessYesIsClicked_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::newRow("Enter takes the default") << "Enter" << MessageBox::Answer::No;
        QTest::newRow("Esc") << "Esc" << MessageBox::Answer::No;
        QTest::newRow("click 否") << "否" << MessageBox::Answer::No;
        QTest::newRow("click 是") << "是" << MessageBox::Answer::Yes;
    }

    void yesNoBoxSaysNoUnlessYesIsClicked()
    {
        QFETCH(QString, input);
        QFETCH(MessageBox::Answer, answer);
        QStringList captions;
        QString defaultCaption;
        // Answered from inside the box's own wait, once it is open.
        QTimer poll;
        // MessageBox::show blocks in the box's own event loop, so a 20 ms timer polls from inside
        // it. When the active modal widget is a visible QMessageBox, the timer records the
        // captions and the default, then answers.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                return;
            }
            poll.stop();
            for (QAbstractButton *button : box->buttons()) {
                captions << button->text();
            }
            defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Enter presses the default button and Esc the escape button; any other input clicks
            // the button with that caption.
            if (input == "Enter") {
                QTest::keyClick(box, Qt::Key_Return);
            } else if (input == "Esc") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == input) {
                        QTest::mouseClick(button, Qt::LeftButton);
                    }
                }
            }
        });
        poll.start(20);
        const MessageBox::Answer given
            = MessageBox::show("已有名为“a”的收藏，要替换它吗？", "提示", MessageBox::Buttons::YesNo);
        QCOMPARE(given, answer);
        QCOMPARE(captions, (QStringList{"是", "否"}));
        // 否 is the default, which is why Enter answers No.
        QCOMPARE(defaultCaption, QString("否"));
    }

    void messageBoxStopsAndShowsTheDescription()
    {
        QList<MessageBox::Request> boxes;
        // The responder stands in for the box, records every request and answers Ok.
        MessageBox::setResponderForTesting([&](const MessageBox::Request &r) {
            boxes << r;
            return MessageBox::Answer::Ok;
        });
        bool reachedAfterFailure = false;
        // messageBox catches the Failure, shows its description with the given title and icon and
        // an Ok button, and returns false.
        const bool ok = ErrorPolicy::messageBox("错误", MessageBox::Icon::Stop, [&] {
            throw Failure("磁盘已满");
            reachedAfterFailure = true;
        });
        QVERIFY(!ok);
        QVERIFY(!reachedAfterFailure);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("磁盘已满"));
        QCOMPARE(boxes[0].title, QString("错误"));
        QCOMPARE(boxes[0].icon, MessageBox::Icon::Stop);
        QCOMPARE(boxes[0].buttons, MessageBox::Buttons::Ok);

        // A step that does not throw makes messageBox return true without a box.
        QVERIFY(ErrorPolicy::messageBox("错误", MessageBox::Icon::None, [] {}));
        QCOMPARE(boxes.size(), 1);
    }

    void silentStopKeepsWhatWasDone()
    {
        int steps = 0;
        // silentStop returns false on a Failure; steps stays 1, so the work done before the throw
        // stands.
        QVERIFY(!ErrorPolicy::silentStop([&] {
            ++steps;
            throw Failure("stop");
        }));
        QCOMPARE(steps, 1);
    }

    void uncaughtFailureReachesTheTopLevel()
    {
        QList<MessageBox::Request> boxes;
        MessageBox::setResponderForTesting([&](const MessageBox::Request &r) {
            boxes << r;
            return MessageBox::Answer::Ok;
        });
        int ends = 0;
        common::ProgramEnd::setHandlerForTesting([&](int code) {
            ++ends;
            QCOMPARE(code, 1);
        });
        // The handler must be called once with code 1, after one box with the Failure's
        // description.
        ErrorPolicy::passToTopLevel([] { throw Failure("无法创建窗口"); });
        QCOMPARE(ends, 1);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("无法创建窗口"));
    }

    void twipsReadBackWhatWasWritten()
    {
        QWidget widget;
        platform::Twips::place(&widget, {3120, 120, 4800, 465});
        platform::Twips::setWidth(&widget, 6885);
        // setWidth changes only the width, and geometry reads the twips back exactly as written.
        QCOMPARE(platform::Twips::geometry(&widget), (platform::TwipsRect{3120, 120, 6885, 465}));
        // Each pixel value is the twip value divided by 15: 3120/15 = 208, 120/15 = 8, 6885/15 =
        // 459 and 465/15 = 31.
        QCOMPARE(widget.geometry(), QRect(208, 8, 459, 31));
        // A negative height throws and leaves the stored height at 465.
        QVERIFY_THROWS_EXCEPTION(Failure, platform::Twips::setHeight(&widget, -1));
        QCOMPARE(platform::Twips::geometry(&widget).height, 465.0f);
    }

    void namesAreFoundIgnoringCase()
    {
        QTemporaryDir dir;
        QFile(dir.filePath("logo.JPG")).open(QIODevice::WriteOnly);
        // With only logo.JPG present, the lookup returns it; once the exact name exists it wins;
        // with no match the path asked for comes back unchanged.
        QCOMPARE(platform::FileSystem::findIgnoringCase(dir.filePath("Logo.jpg")), dir.filePath("logo.JPG"));
        QFile(dir.filePath("Logo.jpg")).open(QIODevice::WriteOnly);
        QCOMPARE(platform::FileSystem::findIgnoringCase(dir.filePath("Logo.jpg")), dir.filePath("Logo.jpg"));
        QCOMPARE(platform::FileSystem::findIgnoringCase(dir.filePath("none.jpg")), dir.filePath("none.jpg"));
    }

    void exceptionsOtherThanFailuresAreToldInChinese_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("description");
        QTest::newRow("out of memory") << 0 << "内存不足";
        QTest::newRow("a library's own exception") << 1 << "未知错误";
        QTest::newRow("anything else") << 2 << "未知错误";
    }

    void exceptionsOtherThanFailuresAreToldInChinese()
    {
        QFETCH(int, kind);
        QFETCH(QString, description);
        QList<MessageBox::Request> boxes;
        MessageBox::setResponderForTesting([&](const MessageBox::Request &r) {
            boxes << r;
            return MessageBox::Answer::Ok;
        });
        // kind picks what the step throws: 0 throws std::bad_alloc, 1 a std::runtime_error whose
        // English text must not be shown, and 2 a plain int.
        QVERIFY(!ErrorPolicy::messageBox("错误", MessageBox::Icon::Stop, [kind] {
            if (kind == 0) {
                throw std::bad_alloc();
            }
            if (kind == 1) {
                throw std::runtime_error("Permission denied");
            }
            throw 42;
        }));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, description);
    }

    // Every file and library failure the programs can meet is told in Chinese and names the path
    // concerned; one cause reads the same whichever operation meets it.
    void fileFailuresAreToldInChineseWithThePath_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("cause");
        const auto row = [](const char *operation, const char *situation, const char *cause) {
            QTest::addRow("%s: %s", operation, situation) << operation << situation << cause;
        };
        // Not every operation has every situation: "unreadable" has no write, remove or settings
        // row.
        for (const char *operation : {"copy", "remove", "library", "picture"}) {
            row(operation, "missing", "文件或文件夹不存在");
            row(operation, "name too long", "文件名过长");
            row(operation, "folder in place of the file", "这是一个文件夹，不是文件");
        }
        for (const char *operation : {"copy", "library", "picture"}) {
            row(operation, "unreadable", "没有访问权限");
        }
        row("write", "name too long", "文件名过长");
        row("write", "folder in place of the file", "这是一个文件夹，不是文件");
        row("settings", "folder in place of the file", "这是一个文件夹，不是文件");
        for (const char *operation : {"write", "remove", "settings"}) {
            row(operation, "read-only folder", "只读");
        }
        row("write", "disk full", "文件超出了允许的大小");
        row("settings", "disk full", "文件超出了允许的大小");
        row("copy", "pipe", "这不是一个普通文件");
        row("picture", "pipe", "这不是一个普通文件");
        // A device that never ends.
        row("copy", "device", "这不是一个普通文件");
        row("picture", "device", "这不是一个普通文件");
        row("copy", "link", "这是一个链接，不是普通文件");
        row("copy", "too large", "文件过大");
        row("remove", "link", "这是一个链接，不是普通文件");
        row("library", "no entry point", "没有入口 Skin_AttachEx");
        row("library", "not a library", "这不是可用的库文件");
        row("picture", "not a picture", "这不是可以识别的图片");
        // Fewer pixels than a picture may claim, more than the decoder may hold.
        row("picture", "10000 pixels square", "图片过大");
        row("start", "not a program", "这不是可以运行的程序");
    }

    void fileFailuresAreToldInChineseWithThePath()
    {
        QFETCH(QString, operation);
        QFETCH(QString, situation);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        // The settings store is a fixed path outside dir, so its folder is made and any earlier
        // file removed first.
        const QString settingsFile = platform::BrowserSettings::storePath();
        const QString settingsFolder = QFileInfo(settingsFile).absolutePath();
        QVERIFY(QDir().mkpath(settingsFolder));
        QFile::remove(settingsFile);

        // The path the operation is given, and the one its description must name.
        QString target = operation == "settings" ? settingsFile : dir.filePath("target");
        // named differs from target where the description must name something else. In the
        // read-only rows it names the folder, while target is a file inside it or the settings
        // file.
        QString named = target;
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // Both apply only in their row and are reset before the checks, which gives access back
        // and lifts the size limit.
        std::optional<WithoutAccessOverride> noOverride;
        std::optional<FileSizeLimit> sizeLimit;
        QString readOnly;
        // The settings store is shared with the other tests: what this one leaves there goes, and a
        // folder made read-only is writable again, however the test ends.
        const RestoreOnExit restore([&] {
            if (!readOnly.isEmpty()) {
                QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            // removeRecursively covers the row where a folder took the settings file's place.
            QDir(settingsFile).removeRecursively();
            QFile::remove(settingsFile);
        });
        if (situation == "unreadable") {
            QVERIFY(write(target, "x"));
            // No permission bits at all. Root could still read the file unless the override is
            // dropped, so the row is skipped when that cannot be done.
            QVERIFY(QFile::setPermissions(target, {}));
            noOverride.emplace();
            if (!noOverride->works()) {
                QSKIP("The superuser's access cannot be limited here.");
            }
        } else if (situation == "name too long") {
            // 300 characters is over the usual 255-byte limit for one name.
            target = named = dir.filePath(QString(300, u'a'));
        } else if (situation == "folder in place of the file") {
            QVERIFY(QDir().mkpath(target));
        } else if (situation == "read-only folder") {
            // For settings the read-only folder is the settings folder itself, so setHomePage
            // cannot write there.
            readOnly = named = operation == "settings" ? settingsFolder : dir.filePath("read-only");
            QVERIFY(QDir().mkpath(readOnly));
            if (operation != "settings") {
                target = readOnly + "/target";
                QVERIFY(write(target, "x"));
            }
            // Read and search without write: the file inside can be neither replaced nor removed.
            QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        } else if (situation == "disk full") {
            // A 100-byte limit, below both the 64 KiB the write row writes and the 1000-character
            // home page the settings row stores.
            sizeLimit.emplace(100);
        } else if (situation == "pipe") {
            QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (situation == "link") {
            QVERIFY(write(dir.filePath("elsewhere"), "x"));
            QVERIFY(QFile::link(dir.filePath("elsewhere"), target));
        } else if (situation == "device") {
            target = named = QStringLiteral("/dev/zero");
        } else if (situation == "too large") {
            QFile file(target);
            // One byte over the 64 * 1024 limit passed to copyReplacing below.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(64 * 1024 + 1));
        } else if (situation == "no entry point") {
            target = named = QStringLiteral(NOENTRY_LIBRARY_FILE);
        } else if (situation == "10000 pixels square") {
            // One bit a pixel: a small file, yet decoded four bytes a pixel.
            QImage huge(10000, 10000, QImage::Format_Mono);
            huge.fill(0);
            // 10000 × 10000 pixels at four bytes each would be 400,000,000 bytes once decoded.
            QVERIFY(huge.save(target, "PNG"));
        } else if (situation == "not a library" || situation == "not a picture") {
            QVERIFY(write(target, "just some text"));
        } else if (situation == "not a program") {
            QVERIFY(write(target, QByteArray("\x01\x02 neither a program nor a script")));
            // The content is neither an executable format nor a script, yet the file is marked
            // executable, so only its content can make it fail.
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }

        QString description;
        try {
            if (operation == "copy") {
                platform::FileSystem::copyReplacing(target, dir.filePath("copy"), 64 * 1024);
            } else if (operation == "write") {
                platform::FileSystem::replaceAtomically(target, QByteArray(64 * 1024, 'x'));
            } else if (operation == "remove") {
                platform::FileSystem::removeFile(target);
            } else if (operation == "settings") {
                platform::BrowserSettings::setHomePage("http://127.0.0.1/" + QString(1000, u'x'));
            } else if (operation == "library") {
                // attach looks for the Skin_AttachEx entry point, which the no-entry-point row
                // expects to be missing.
                platform::SkinLibrary(target).attach("Vovu.zav", QString());
            } else if (operation == "picture") {
                browser::readSplashPicture(target, QSize(100, 100));
            } else if (operation == "start") {
                platform::ProcessStart::start(target, platform::ProcessStart::WindowState::Normal);
            }
        } catch (const Failure &failure) {
            description = failure.description();
        }
        // The size limit and the capability drop end here, before the checks run.
        noOverride.reset();
        sizeLimit.reset();

        QVERIFY2(!description.isEmpty(), "the operation did not fail");
        QVERIFY2(description.contains(named), qPrintable(description));
        QVERIFY2(description.contains(cause), qPrintable(description));
        QString words = description;
        // Once the path and the entry-point name are removed, no Latin letter may remain, so
        // everything else in the description is Chinese.
        words.remove(named).remove("Skin_AttachEx");
        static const QRegularExpression latin("[A-Za-z]");
        QVERIFY2(!words.contains(latin), qPrintable(description));
    }

    // Several names that match ignoring case: the one modified last is meant.
    void newestMatchIsFound_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("ages");
        QTest::addColumn<QString>("found");
        QTest::newRow("other case newer") << QStringList{"Logo.jpg", "logo.jpg"} << QList<int>{60, 10} << "logo.jpg";
        QTest::newRow("exact name newer") << QStringList{"Logo.jpg", "logo.jpg"} << QList<int>{10, 60} << "Logo.jpg";
        QTest::newRow("same time: the exact name")
            << QStringList{"logo.jpg", "Logo.jpg", "LOGO.JPG"} << QList<int>{10, 10, 10} << "Logo.jpg";
        QTest::newRow("no exact name: the newest")
            << QStringList{"LOGO.JPG", "logo.jpg", "logo.JPG"} << QList<int>{30, 10, 20} << "logo.jpg";
    }

    void newestMatchIsFound()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, ages);
        QFETCH(QString, found);
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTime();
        for (qsizetype i = 0; i < names.size(); ++i) {
            QFile file(dir.filePath(names[i]));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file is set back by its age in seconds, so a smaller age means newer.
            QVERIFY(file.setFileTime(now.addSecs(-ages[i]), QFileDevice::FileModificationTime));
        }
        // In the "same time" row all three are 10 seconds old, and the exact name Logo.jpg wins
        // the tie.
        QCOMPARE(platform::FileSystem::findIgnoringCase(dir.filePath("Logo.jpg")), dir.filePath(found));
    }

    // A file or folder goes to the desktop as a local file, whatever its name holds: a "#" or a "%"
    // read as part of an address would name another file.
    void desktopIsHandedTheFileItself_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "report.bin";
        QTest::newRow("Chinese name with blanks") << "下载 报告.txt";
        QTest::newRow("signs of an address") << "a#1 100%20?x=y.txt";
        QTest::newRow("the folder itself") << "";
    }

    void desktopIsHandedTheFileItself()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // An empty name stands for the folder itself.
        const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
        DesktopStandIn desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
        const RestoreOnExit restore([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        platform::ProcessStart::openWithDesktop(path);
        QCOMPARE(desktop.opened.size(), 1);
        QVERIFY(desktop.opened[0].isLocalFile());
        // toLocalFile must give back the exact path, so "#", "%20" and "?" stayed part of the name
        // and were not read as a fragment, an escape or a query.
        QCOMPARE(desktop.opened[0].toLocalFile(), path);
    }
};

LUNVALE_TEST_MAIN(TestCommon)
#include "tst_common.moc"
