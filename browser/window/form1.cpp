#include "browser/window/form1.h"

#include "browser/favourites/shoucangjia.h"
#include "browser/window/addressbar.h"
#include "browser/window/hoverpictures.h"
#include "browser/window/pagetracker.h"
#include "browser/window/picturebox.h"
#include "browser/window/resizestep.h"
#include "browser/window/toolbarcommands.h"
#include "browser/window/windowcount.h"
#include "common/designfont.h"
#include "common/errorpolicy.h"
#include "common/programend.h"
#include "common/siteaddresses.h"
#include "platform/progressbar.h"
#include "platform/skinlibrary.h"
#include "platform/twips.h"
#include "platform/webview.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <limits>


namespace browser {

using platform::Twips;

namespace {

// The browser binds its copy of the skin library, and only the one beside the program.
platform::SkinLibrary &skinLibrary()
{
    return platform::SkinLibrary::besideProgram(QStringLiteral("Vovu.dll"));
}

QLineEdit *makeAddressField(QWidget *window)
{
    auto *field = new QLineEdit(window);
    field->setObjectName(QStringLiteral("URLtxt"));
    field->setFont(common::songtiFont(12));
    // The frame pictures draw its border.
    field->setFrame(false);
    // An address is kept whole however long (a data address, a long application state): a line
    // field would cut it at 32,767 characters without a word.
    field->setMaxLength(std::numeric_limits<int>::max());
    Twips::place(field, {3720, 240, 3735, 270});
    return field;
}

template<typename Control>
Control *makeControl(QWidget *window, const char *name, platform::TwipsRect place)
{
    auto *control = new Control(window);
    control->setObjectName(QString::fromLatin1(name));
    Twips::place(control, place);
    return control;
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent)
    , pictures(this)
    , Web(makeControl<platform::WebView>(this, "Web", {120, 720, 9615, 4575}))
    , Jindutiao(makeControl<platform::ProgressBar>(this, "Jindutiao", {120, 5280, 9615, 255}))
    , URLtxt(makeAddressField(this))
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(initialTitle());
    setWindowIcon(QIcon(QStringLiteral(":/pictures/windowicon.png")));
    resize(Twips::toPixels(9840), Twips::toPixels(5610));
    setMouseTracking(true);
    QWidget::setTabOrder(Web, Jindutiao);
    QWidget::setTabOrder(Jindutiao, URLtxt);

    m_hover = new HoverPictures(pictures, this);
    m_commands = new ToolbarCommands(pictures, Web, this);
    new AddressBar(URLtxt, pictures.ZHUANdao, Web, this);
    new PageTracker(Web, Jindutiao, URLtxt, this);
    connect(Web, &platform::WebView::NewWindow2, this, &Form1::onNewWindow2);
    connect(pictures.Shoucang, &PictureBox::clicked, this, [this] { SHOUcangjia::favouritesButton(Web); });

    load();
}

Form1::~Form1() = default;

Form1 *Form1::open()
{
    auto *window = new Form1;
    window->showMaximized();
    return window;
}

QString Form1::initialTitle()
{
    return QStringLiteral("爱Lunvale浏览器") + common::SiteAddresses::productSite;
}

void Form1::load()
{
    common::ErrorPolicy::continueOnError({
        [] { WindowCount::countIn(); },
        [] { skinLibrary().attach(QStringLiteral("Vovu.zav"), QString()); },
        [this] { Web->GoHome(); },
    });
}

void Form1::unload()
{
    if (WindowCount::countOut() == QLatin1String("0")) {
        common::ProgramEnd::end();
    }
}

void Form1::onNewWindow2(platform::WebView **ppDisp, bool *)
{
    common::ErrorPolicy::none([ppDisp] {
        auto *window = new Form1;
        *ppDisp = window->Web;
        window->showMaximized();
    });
}

void Form1::closeEvent(QCloseEvent *event)
{
    common::ErrorPolicy::none([this] { unload(); });
    event->accept();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        layOut();
    }
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    if (!childAt(event->position().toPoint())) {
        m_hover->pointerOverBareWindow();
    }
    QWidget::mouseMoveEvent(event);
}

void Form1::layOut()
{
    // A minimized window has no room for its controls; they stay where they are until it is restored.
    const QSize outer = isMinimized() ? QSize(0, 0) : frameGeometry().size();
    runResizeStep({pictures.kuang, pictures.Image8, pictures.Quorin, pictures.Shoucang, pictures.Moreml, Web,
                   URLtxt, pictures.ZHUANdao, Jindutiao},
                  Twips::fromPixels(outer.width()), Twips::fromPixels(outer.height()));
}

} // namespace browser
