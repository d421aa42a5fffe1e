#include "browser/favourites/shoucangjia.h"

#include "browser/browser.h"
#include "browser/favourites/tianjia.h"
#include "common/designfont.h"
#include "common/errorpolicy.h"
#include "common/filelist.h"
#include "common/messagebox.h"
#include "favourites/bookmarkfiles.h"
#include "platform/designedform.h"
#include "platform/filesystem.h"
#include "platform/web/webview.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

namespace browser {

namespace MessageBox = common::MessageBox;
using platform::designedControl;

namespace {

QPushButton *makeButton(QWidget *window, const char *name, const QString &caption, platform::TwipsRect place)
{
    auto *button = designedControl<QPushButton>(window, name, place, caption);
    button->setFont(common::songtiFont(10.5));
    return button;
}

} // namespace

SHOUcangjia::SHOUcangjia(Browser &browser)
    : File1(designedControl<common::FileList>(this, "File1", {120, 120, 4095, 2250}))
    , Command1(makeButton(this, "Command1", QStringLiteral("转 到"), {120, 2520, 1215, 375}))
    , Command2(makeButton(this, "Command2", QStringLiteral("添 加"), {1560, 2520, 1215, 375}))
    , Command3(makeButton(this, "Command3", QStringLiteral("删 除"), {3000, 2520, 1215, 375}))
    , cks(designedControl<QLineEdit>(this, "cks", {1080, 2400, 615, 270}, QStringLiteral("0")))
    , m_browser(browser)
{
    setObjectName(QStringLiteral("SHOUcangjia"));
    platform::setUpToolWindow(this, QStringLiteral("收藏"), QIcon(QStringLiteral(":/pictures/shoucang3.png")), 4350,
                              2985);

    File1->setSuffix(QStringLiteral(".html"));
    // A page title may begin with "." (".NET 文档"); its bookmark must still be listed, or it
    // could never be opened or deleted here.
    File1->setIncludesHidden(true);
    cks->hide();

    setTabOrder(File1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, cks);

    connect(Command1, &QPushButton::clicked, this, &SHOUcangjia::goTo);
    connect(File1, &common::FileList::doubleClicked, this, &SHOUcangjia::goTo);
    connect(Command2, &QPushButton::clicked, this, &SHOUcangjia::add);
    connect(Command3, &QPushButton::clicked, this, &SHOUcangjia::remove);
    // A folder that went away leaves the list as it was, as pointing it at a missing folder does.
    connect(&m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &folder) {
        if (QFileInfo(folder).isDir()) {
            common::ErrorPolicy::continueOnError({[this] { refreshList(); }});
        }
    });
}

SHOUcangjia::~SHOUcangjia()
{
    delete m_addDialog.data();
}

Tianjia *SHOUcangjia::addDialog()
{
    if (!m_addDialog) {
        m_addDialog = new Tianjia([this] { refreshList(); });
    }
    return m_addDialog;
}

Tianjia *SHOUcangjia::existingAddDialog() const
{
    return m_addDialog;
}

void SHOUcangjia::favouritesButton(platform::WebView *web)
{
    common::ErrorPolicy::continueOnError({
        [this] {
            File1->setPath(favourites::BookmarkFiles::favouritesFolder());
            // Watched from its first listing on, so a browser that never shows it watches nothing.
            if (!m_folderWatcher.directories().contains(File1->path())) {
                m_folderWatcher.addPath(File1->path());
            }
        },
        [this, web] { prefillAddDialog(web); },
        // Brought to the front too: it may already be open behind a browser window.
        [this] {
            show();
            raise();
            activateWindow();
        },
    });
}

Tianjia *SHOUcangjia::prefillAddDialog(platform::WebView *web)
{
    Tianjia *dialog = addDialog();
    dialog->prefill(favourites::BookmarkFiles::cleanTitle(web->LocationName()), web->LocationURL());
    return dialog;
}

void SHOUcangjia::showAddDialogFor(platform::WebView *web)
{
    Tianjia *dialog = prefillAddDialog(web);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void SHOUcangjia::refreshList()
{
    File1->refresh();
}

QString SHOUcangjia::listedPath() const
{
    return favourites::BookmarkFiles::listedBookmarkPath(File1->path(), File1->fileName());
}

void SHOUcangjia::goTo()
{
    common::ErrorPolicy::messageBox(QStringLiteral("错误"), MessageBox::Icon::None, [this] {
        // A new window every time; its load step runs before the bookmark replaces its home page.
        m_browser.openWindow(listedPath());
        hide();
    });
}

void SHOUcangjia::add()
{
    Tianjia *dialog = addDialog();
    dialog->show();
    dialog->raise();
}

void SHOUcangjia::remove()
{
    common::ErrorPolicy::messageBox(QStringLiteral("错误"), MessageBox::Icon::Stop, [this] {
        const MessageBox::Answer answer
            = MessageBox::show(QStringLiteral("确认删除收藏") + File1->fileName() + QStringLiteral("?"),
                               QStringLiteral("提示"), MessageBox::Buttons::OkCancel, MessageBox::Icon::Question);
        if (answer != MessageBox::Answer::Ok) {
            return;
        }
        platform::FileSystem::removeFile(listedPath());
        refreshList();
    });
}

void SHOUcangjia::closeEvent(QCloseEvent *event)
{
    // The user's close only hides the window: the window count lives in it.
    if (event->spontaneous()) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

} // namespace browser
