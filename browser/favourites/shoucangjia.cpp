#include "browser/favourites/shoucangjia.h"

#include "browser/favourites/bookmarkfiles.h"
#include "browser/favourites/tianjia.h"
#include "browser/window/form1.h"
#include "common/designfont.h"
#include "common/errorpolicy.h"
#include "common/filelist.h"
#include "common/messagebox.h"
#include "common/windowplacement.h"
#include "platform/twips.h"
#include "platform/webview.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace browser {

using common::MessageBox;
using platform::Twips;

namespace {

SHOUcangjia *&theInstance()
{
    static SHOUcangjia *window = nullptr;
    return window;
}

QPushButton *makeButton(QWidget *window, const char *name, const QString &caption, platform::TwipsRect place)
{
    auto *button = new QPushButton(caption, window);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(common::songtiFont(10.5));
    Twips::place(button, place);
    return button;
}

} // namespace

SHOUcangjia *SHOUcangjia::instance()
{
    if (!theInstance()) {
        theInstance() = new SHOUcangjia;
    }
    return theInstance();
}

void SHOUcangjia::resetForTesting()
{
    delete theInstance();
    theInstance() = nullptr;
}

SHOUcangjia::SHOUcangjia()
    : File1(new common::FileList(this))
    , Command1(makeButton(this, "Command1", QStringLiteral("转 到"), {120, 2520, 1215, 375}))
    , Command2(makeButton(this, "Command2", QStringLiteral("添 加"), {1560, 2520, 1215, 375}))
    , Command3(makeButton(this, "Command3", QStringLiteral("删 除"), {3000, 2520, 1215, 375}))
    , cks(new QLineEdit(QStringLiteral("0"), this))
{
    setObjectName(QStringLiteral("SHOUcangjia"));
    setWindowTitle(QStringLiteral("收藏"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/shoucang3.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(Twips::toPixels(4350), Twips::toPixels(2985));
    common::centreOnFirstShow(this);

    File1->setObjectName(QStringLiteral("File1"));
    File1->setSuffix(QStringLiteral(".html"));
    // A page title may begin with "." (".NET 文档"); its bookmark must still be listed, or it
    // could never be opened or deleted here.
    File1->setIncludesHidden(true);
    File1->clear();
    Twips::place(File1, {120, 120, 4095, 2250});
    cks->setObjectName(QStringLiteral("cks"));
    Twips::place(cks, {1080, 2400, 615, 270});
    cks->hide();

    setTabOrder(File1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, cks);

    connect(Command1, &QPushButton::clicked, this, &SHOUcangjia::goTo);
    connect(File1, &common::FileList::doubleClicked, this, &SHOUcangjia::goTo);
    connect(Command2, &QPushButton::clicked, this, &SHOUcangjia::add);
    connect(Command3, &QPushButton::clicked, this, &SHOUcangjia::remove);
}

void SHOUcangjia::favouritesButton(platform::WebView *web)
{
    common::ErrorPolicy::continueOnError({
        [] { instance()->File1->setPath(BookmarkFiles::favouritesFolder()); },
        [web] { Tianjia::instance()->prefill(BookmarkFiles::cleanTitle(web->LocationName()), web->LocationURL()); },
        // Brought to the front too: it may already be open behind a browser window.
        [] {
            instance()->show();
            instance()->raise();
            instance()->activateWindow();
        },
    });
}

void SHOUcangjia::refreshList()
{
    File1->refresh();
}

QString SHOUcangjia::listedPath() const
{
    return BookmarkFiles::listedBookmarkPath(File1->path(), File1->fileName());
}

void SHOUcangjia::goTo()
{
    common::ErrorPolicy::messageBox(QStringLiteral("错误"), MessageBox::Icon::None, [this] {
        // A new window every time; its load step runs before the bookmark replaces its home page.
        auto *window = new Form1;
        BookmarkFiles::openBookmark(window->Web, listedPath());
        window->show();
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        hide();
    });
}

void SHOUcangjia::add()
{
    Tianjia *dialog = Tianjia::instance();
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
        BookmarkFiles::deleteBookmark(listedPath());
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
