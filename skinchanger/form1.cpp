/*
 * The skin changer's window lists skin files, previews a chosen one on itself by attaching the
 * skin library to it, and copies it over the current skin file on confirm. Controls are placed at
 * fixed twip positions with one design font and stored tab indices. The load step points the list
 * at the skins folder and puts the current skin path in the hidden Text2. Choosing a file puts its
 * full path in the hidden Text1, which the confirm button copies from. Cancel and closing the
 * window both call common::ProgramEnd::end.
 */
#include "skinchanger/form1.h"

#include "common/applicationfolder.h"
#include "common/designfont.h"
#include "common/errorpolicy.h"
#include "common/filelist.h"
#include "common/messagebox.h"
#include "common/programend.h"
#include "common/siteaddresses.h"
#include "platform/designedform.h"
#include "platform/filesystem.h"
#include "platform/processstart.h"
#include "platform/skinlibrary.h"
#include "platform/twips.h"
#include "skinchanger/linklabel.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace skinchanger {

namespace ApplicationFolder = common::ApplicationFolder;
namespace Twips = platform::Twips;
namespace ErrorPolicy = common::ErrorPolicy;

namespace {

QFont designFont()
{
    // Songti at size 9, used by the window and by every control made through makeControl.
    return common::songtiFont(9);
}

template<typename Control>
Control *makeControl(QWidget *window, const char *name, platform::TwipsRect place, int tabIndex)
{
    auto *control = platform::designedControl<Control>(window, name, place);
    // Each control holds the font itself: under a skin's style rules, Qt stops passing a window's
    // font down to its controls, and the next skin would leave them in the default font.
    control->setFont(designFont());
    // The designer's tab index is kept as a property; the focus order itself is chained in the
    // constructor.
    control->setProperty("TabIndex", tabIndex);
    return control;
}

LinkLabel *makeLabel(QWidget *window, const char *name, platform::TwipsRect place, int tabIndex, const QString &text)
{
    auto *label = makeControl<LinkLabel>(window, name, place, tabIndex);
    label->setText(text);
    // Sized to its text, as the designer left it; the place keeps its left and top.
    const QSize size = label->sizeHint();
    // The text's pixel size is converted back to twips, the unit the places are given in.
    Twips::setWidth(label, Twips::fromPixels(size.width()));
    Twips::setHeight(label, Twips::fromPixels(size.height()));
    return label;
}

QPushButton *makeButton(QWidget *window, const char *name, platform::TwipsRect place, int tabIndex, const QString &text)
{
    auto *button = makeControl<QPushButton>(window, name, place, tabIndex);
    button->setText(text);
    return button;
}

QLineEdit *makeHiddenField(QWidget *window, const char *name, platform::TwipsRect place, int tabIndex)
{
    auto *field = makeControl<QLineEdit>(window, name, place, tabIndex);
    // Hidden, these fields still hold the previewed skin path and the current skin path for the
    // buttons.
    field->hide();
    return field;
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent)
    , Label1(makeLabel(this, "Label1", {120, 120, 900, 180}, 1, QStringLiteral("皮肤列表↓")))
    , File1(makeControl<common::FileList>(this, "File1", {120, 360, 3495, 1890}, 0))
    , Command1(makeButton(this, "Command1", {3840, 360, 1335, 495}, 2, QStringLiteral("√ 确 定")))
    , Command2(makeButton(this, "Command2", {3840, 1080, 1335, 495}, 3, QStringLiteral("× 取 消")))
    , Command3(makeButton(this, "Command3", {3840, 1800, 1335, 495}, 4, QStringLiteral("技术中心")))
    , Label2(makeLabel(this, "Label2", {120, 2280, 1620, 180}, 5, common::SiteAddresses::makerSite))
    , Text1(makeHiddenField(this, "Text1", {1080, 0, 1575, 270}, 6))
    , Text2(makeHiddenField(this, "Text2", {2760, 0, 1335, 270}, 7))
    , m_skinLibrary(common::ApplicationFolder::separatorJoin(QStringLiteral("libzavskin.so")))
{
    setObjectName(QStringLiteral("Form1"));
    setFont(designFont());
    platform::setUpToolWindow(this, caption(), QIcon(QStringLiteral(":/skinchanger/skinchanger.png")), 5295, 2505);

    Label1->setToolTip(QStringLiteral("刷新皮肤列表"));
    // Labels take no focus, so only the focusable controls are chained, in their tab order.
    QWidget::setTabOrder(File1, Command1);
    QWidget::setTabOrder(Command1, Command2);
    QWidget::setTabOrder(Command2, Command3);
    QWidget::setTabOrder(Command3, Text1);
    QWidget::setTabOrder(Text1, Text2);
    // Focus starts on the list, which is first in the tab order.
    File1->setFocus();

    // The list shows the current folder until the load step points it at the skins, and keeps
    // showing it when there are none.
    File1->refresh();
    // Choosing a file previews it at once; nothing is copied until Command1 is pressed.
    connect(File1, &common::FileList::chosen, this, &Form1::previewChosenSkin);
    connect(Command1, &QPushButton::clicked, this, &Form1::makeChosenSkinCurrent);
    connect(Command2, &QPushButton::clicked, this, &Form1::quit);
    // The technical centre button runs the address label's own click.
    connect(Command3, &QPushButton::clicked, this, &Form1::openMakersSite);
    connect(Label1, &LinkLabel::clicked, this, &Form1::refreshSkinList);
    connect(Label2, &LinkLabel::clicked, this, &Form1::openMakersSite);

    // load runs last, after File1 and Text2 exist and the signals are connected.
    load();
}

Form1::~Form1() = default;

QString Form1::caption()
{
    return QStringLiteral("Zav皮肤更换器  ") + common::SiteAddresses::makerName + u' '
        + common::SiteAddresses::makerDomain;
}

QString Form1::skinsFolder()
{
    return ApplicationFolder::separatorJoin(QStringLiteral("Vovu/"));
}

QString Form1::currentSkinFile()
{
    return ApplicationFolder::separatorJoin(QStringLiteral("Vovu.zav"));
}

void Form1::load()
{
    QString current;
    // The four steps are passed as separate calls; current is captured by reference so the value
    // set by the third step reaches the fourth.
    ErrorPolicy::continueOnError({
        // A bare name: the skin of the folder the program was started from.
        [this] { m_skinLibrary.attach(QStringLiteral("Vovu.zav"), QString()); },
        [this] { File1->setPath(skinsFolder()); },
        [&current] { current = currentSkinFile(); },
        [this, &current] { Text2->setText(current); },
    });
}

void Form1::previewChosenSkin()
{
    ErrorPolicy::messageBox(QStringLiteral("错误"), common::MessageBox::Icon::None, [this] {
        // skinsFolder ends with a separator, so the file name is appended directly, e.g. "Vovu/"
        // plus "blue.zav" gives a path ending "Vovu/blue.zav".
        Text1->setText(skinsFolder() + File1->fileName());
        // Attaching the chosen file and then repainting shows the skin on this window.
        m_skinLibrary.attach(Text1->text(), QString());
        update();
    });
}

void Form1::makeChosenSkinCurrent()
{
    ErrorPolicy::messageBox(QStringLiteral("错误"), common::MessageBox::Icon::None, [this] {
        // Copies the previewed skin in Text1 over the current skin file in Text2, then tells the
        // user the change applies after a restart.
        platform::FileSystem::copyReplacing(Text1->text(), Text2->text(), platform::SkinLibrary::largestSkinFile);
        common::MessageBox::show(QStringLiteral("皮肤更换成功！软件重启后生效"), QStringLiteral("提示"),
                                 common::MessageBox::Buttons::Ok);
    });
}

void Form1::quit()
{
    // Cancel ends the program the same way closing the window does.
    ErrorPolicy::passToTopLevel([] { common::ProgramEnd::end(); });
}

void Form1::refreshSkinList()
{
    // Clicking Label1 reads the list's folder again, so skins added since show up.
    ErrorPolicy::passToTopLevel([this] { File1->refresh(); });
}

void Form1::openMakersSite()
{
    namespace ProcessStart = platform::ProcessStart;
    ErrorPolicy::continueOnError({
        [] {
            // The site opens through the command shell's start command with its window hidden.
            ProcessStart::start(QStringLiteral("cmd.exe /c start ") + common::SiteAddresses::makerSite,
                                ProcessStart::WindowState::Hidden);
        },
    });
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Closing the window calls the same program end as cancel; the event is then accepted.
    ErrorPolicy::passToTopLevel([] { common::ProgramEnd::end(); });
    event->accept();
}

} // namespace skinchanger
