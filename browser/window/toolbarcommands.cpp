/*
 * Connects one window's toolbar picture buttons, and the two popup menus it builds, to commands on
 * the web view, message boxes and started programs. Each command runs inside one of the
 * ErrorPolicy wrappers, which decide what a failure in it does. The commands object and both menus
 * are children of the window, so they all go with it. The buttons reach the commands through
 * clicked, and the menu items through triggered.
 */
#include "browser/window/toolbarcommands.h"

#include "browser/controls/picturebox.h"
#include "browser/window/toolbarcontrols.h"
#include "common/applicationfolder.h"
#include "common/errorpolicy.h"
#include "common/messagebox.h"
#include "common/siteaddresses.h"
#include "platform/processstart.h"
#include "platform/web/webview.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace browser {

namespace MessageBox = common::MessageBox;
using namespace common::ErrorPolicy;
namespace ProcessStart = platform::ProcessStart;

// A Windows command line, started through ProcessStart by the options item, that opens the
// Internet Options control panel through RunDll32.
const QString ToolbarCommands::internetOptionsCommand
    = QStringLiteral("RunDll32.exe shell32.dll,Control_RunDLL inetcpl.cpl");
const QString ToolbarCommands::skinChangerCommand = QStringLiteral("Vovu.exe");

ToolbarCommands::ToolbarCommands(const ToolbarControls &controls, platform::WebView *web, QWidget *window)
    : QObject(window)
    , More1(new QMenu(QStringLiteral("更多"), window))
    , Velto(new QMenu(QStringLiteral("爱Lunvale"), window))
    , m_web(web)
{
    More1->setObjectName(QStringLiteral("More1"));
    Velto->setObjectName(QStringLiteral("Velto"));
    // The ASCII name becomes the item's object name. The handler runs on triggered, and Qt drops
    // the signal's checked argument because the handler takes none.
    addItem(More1, "Wodezuiai", QStringLiteral("我的最爱"), &ToolbarCommands::Wodezuiai);
    addItem(More1, "SHEzhi", QStringLiteral("选项"), &ToolbarCommands::SHEzhi);
    addItem(More1, "Guanyu", QStringLiteral("关于"), &ToolbarCommands::Guanyu);
    addItem(More1, "pf", QStringLiteral("更换皮肤"), &ToolbarCommands::pf);
    addItem(More1, "Ybug", QStringLiteral("反馈BUG"), &ToolbarCommands::Ybug);
    addItem(Velto, "Toupiao", QStringLiteral("人物投票中心"), &ToolbarCommands::Toupiao);
    addItem(Velto, "Veltobbs", QStringLiteral("爱Lunvale论坛"), &ToolbarCommands::Veltobbs);

    // The connection uses this as its context, so it ends when the commands object is destroyed.
    // The two menu buttons wrap popUp in passToTopLevel because the chosen item's command runs
    // inside exec.
    const auto onClick
        = [this](PictureBox *button, auto command) { connect(button, &PictureBox::clicked, this, command); };
    onClick(controls.Leftml, [this] { back(); });
    onClick(controls.Rightml, [this] { forward(); });
    onClick(controls.Refreashml, [this] { refresh(); });
    onClick(controls.Stopml, [this] { stop(); });
    onClick(controls.Homeml, [this] { home(); });
    onClick(controls.Moreml, [this] { passToTopLevel([this] { popUp(More1); }); });
    onClick(controls.Quorin, [this] { passToTopLevel([this] { popUp(Velto); }); });
}

ToolbarCommands::~ToolbarCommands() = default;

// The page commands: the keyboard focus goes into the page the command opens, as after the go command.
void ToolbarCommands::navigate(const std::function<void()> &command)
{
    // The focus request goes first, so it is already waiting when the navigation that the command
    // starts commits.
    continueOnError({[this] { m_web->focusPageWhenNavigationCommits(); }, command});
}

void ToolbarCommands::back()
{
    navigate([this] { m_web->GoBack(); });
}

void ToolbarCommands::forward()
{
    navigate([this] { m_web->GoForward(); });
}

void ToolbarCommands::refresh()
{
    navigate([this] { m_web->Refresh(); });
}

void ToolbarCommands::stop()
{
    // Stopping opens no page, so no focus request goes with it.
    continueOnError({[this] { m_web->Stop(); }});
}

void ToolbarCommands::home()
{
    navigate([this] { m_web->Navigate2(common::SiteAddresses::portalStartPage); });
}

void ToolbarCommands::addItem(QMenu *menu, const char *name, const QString &caption, void (ToolbarCommands::*handler)())
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, handler);
}

// exec runs a nested event loop and returns the chosen action or null; that result is not used
// here.
void ToolbarCommands::popUp(QMenu *menu)
{
    // Waits here until an item is chosen, and its command has run, or the menu is dismissed.
    menu->exec(QCursor::pos());
}

QString ToolbarCommands::aboutText()
{
    // The lines are joined with \r\n, the Windows line break.
    return QStringLiteral("软件作者：") + common::SiteAddresses::authorName + QStringLiteral("\r\nQQ：")
        + common::SiteAddresses::authorQQ + QStringLiteral("\r\n技术支持：") + common::SiteAddresses::makerSite;
}

QString ToolbarCommands::splashPictureHint()
{
    // The tail of the hint, starting with the picture's file name, passes through
    // ApplicationFolder::plainJoin before it is appended.
    return QStringLiteral("请用你最喜欢的Lunvale人物图片替换掉")
        + common::ApplicationFolder::plainJoin(QStringLiteral("/logo.jpg,格式为*.jpg,重启浏览器后查看效果"));
}

void ToolbarCommands::Wodezuiai()
{
    passToTopLevel([] { MessageBox::show(splashPictureHint(), QStringLiteral("提示")); });
}

void ToolbarCommands::SHEzhi()
{
    // Starting the options panel runs under the messageBox policy, given this caption and no icon,
    // while the other program start, in pf, uses continueOnError.
    messageBox(QStringLiteral("设置"), MessageBox::Icon::None,
               [] { ProcessStart::start(internetOptionsCommand, ProcessStart::WindowState::Normal); });
}

void ToolbarCommands::Guanyu()
{
    passToTopLevel([] { MessageBox::show(aboutText(), QStringLiteral("关于")); });
}

void ToolbarCommands::pf()
{
    continueOnError({[] { ProcessStart::start(skinChangerCommand, ProcessStart::WindowState::Normal); }});
}

void ToolbarCommands::Ybug()
{
    continueOnError({[this] { m_web->Navigate(common::SiteAddresses::feedbackPage); }});
}

void ToolbarCommands::Toupiao()
{
    passToTopLevel([this] { m_web->Navigate2(common::SiteAddresses::productSite); });
}

void ToolbarCommands::Veltobbs()
{
    passToTopLevel([this] { m_web->Navigate2(common::SiteAddresses::productForum); });
}

} // namespace browser
