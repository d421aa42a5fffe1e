#include "browser/window/form1.h"

#include "browser/browser.h"
#include "browser/controls/picturebox.h"
#include "browser/favourites/shoucangjia.h"
#include "browser/page/pageanswers.h"
#include "browser/window/addressbar.h"
#include "browser/window/connectionbadge.h"
#include "browser/window/hoverpictures.h"
#include "browser/window/keyboardshortcuts.h"
#include "browser/window/pagetracker.h"
#include "browser/window/pagezoom.h"
#include "browser/window/resizestep.h"
#include "browser/window/toolbarcommands.h"
#include "browser/window/windowaccessibility.h"
#include "common/designfont.h"
#include "common/errorpolicy.h"
#include "common/programend.h"
#include "common/siteaddresses.h"
#include "platform/designedform.h"
#include "platform/progressbar.h"
#include "platform/skinlibrary.h"
#include "platform/twips.h"
#include "platform/web/webengine.h"
#include "platform/web/webview.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <limits>

namespace browser {

namespace Twips = platform::Twips;

namespace {

QLineEdit *makeAddressField(QWidget *window)
{
    auto *field = platform::designedControl<QLineEdit>(window, "URLtxt", {3720, 240, 3735, 270});
    field->setFont(common::songtiFont(12));
    // The frame pictures draw its border.
    field->setFrame(false);
    // An address is kept whole however long (a data address, a long application state): a line
    // field would cut it at 32,767 characters without a word.
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

// A private window's address field is tinted, so the user always sees which kind of window he types in.
void markAsPrivate(QLineEdit *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QColor(0xe8, 0xe0, 0xf4));
    field->setPalette(palette);
    field->setToolTip(QStringLiteral("隐私窗口：不保存浏览历史、Cookie、缓存和下载记录"));
    field->setAccessibleDescription(QStringLiteral("隐私窗口"));
}

} // namespace

Form1::Form1(Browser &browser, FirstPage firstPage, WindowPrivacy privacy)
    : pictures(this)
    , Web(platform::designed(browser.engine(privacy).createView(this), "Web", {120, 720, 9615, 4575}))
    , Jindutiao(platform::designedControl<platform::ProgressBar>(this, "Jindutiao", {120, 5280, 9615, 255}))
    , URLtxt(makeAddressField(this))
    , m_browser(browser)
    , m_firstPage(firstPage)
    , m_privacy(privacy)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(initialTitle(privacy));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/windowicon.png")));
    resize(Twips::toPixels(9840), Twips::toPixels(5610));
    setMouseTracking(true);
    QWidget::setTabOrder(Web, Jindutiao);
    QWidget::setTabOrder(Jindutiao, URLtxt);

    m_hover = new HoverPictures(pictures, this);
    m_commands = new ToolbarCommands(pictures, Web, this);
    m_addressBar = new AddressBar(URLtxt, pictures.ZHUANdao, Web, this);
    new PageTracker(Web, Jindutiao, URLtxt, this, privacy);
    new PageAnswers(Web, m_browser.certificates());
    new ConnectionBadge(URLtxt, Web, m_browser.certificates());
    m_zoom = new PageZoom(URLtxt, Web, m_browser.siteZoom(privacy));
    m_shortcuts = new KeyboardShortcuts(this, m_browser);
    connect(Web, &platform::WebView::NewWindow2, this, &Form1::onNewWindow2);
    connect(pictures.Shoucang, &PictureBox::clicked, this, [this] { m_browser.favourites()->favouritesButton(Web); });
    // A page's window.close() on the window it opened: the normal close, so the count stays right.
    // Later, not inside the engine's own call, which the closing window's page is still in.
    connect(Web, &platform::WebView::WindowClosing, this, &QWidget::close, Qt::QueuedConnection);

    URLtxt->setAccessibleName(QStringLiteral("地址"));
    Jindutiao->setAccessibleName(QStringLiteral("加载进度"));
    Web->setAccessibleName(QStringLiteral("网页"));
    installWindowAccessibility();
    if (privacy == WindowPrivacy::offTheRecord) {
        markAsPrivate(URLtxt);
    }

    load();
}

Form1::~Form1() = default;

QString Form1::initialTitle(WindowPrivacy privacy)
{
    const QString program
        = privacy == WindowPrivacy::offTheRecord ? programNameFor(privacy) : QStringLiteral("爱Lunvale浏览器");
    return program + common::SiteAddresses::productSite;
}

void Form1::load()
{
    common::ErrorPolicy::continueOnError({
        [this] { m_browser.countIn(); },
        [this] { m_browser.skinLibrary().attach(QStringLiteral("Vovu.zav"), QString()); },
        [this] {
            if (m_firstPage == FirstPage::home) {
                Web->GoHome();
            }
        },
    });
}

void Form1::unload()
{
    if (m_browser.countOut() == QLatin1String("0")) {
        common::ProgramEnd::end();
    }
}

void Form1::onNewWindow2(platform::WebView **ppDisp, bool *)
{
    common::ErrorPolicy::passToTopLevel([this, ppDisp] {
        Form1 *window = m_browser.createWindow(FirstPage::askingPage, m_privacy);
        *ppDisp = window->Web;
        m_browser.showWindow(window);
    });
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (!m_browser.mayClose(this)) {
        event->ignore();
        return;
    }
    m_browser.windowClosed(this);
    common::ErrorPolicy::passToTopLevel([this] { unload(); });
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
    const ResizeControls controls{
        pictures.kuang, pictures.Image8,   pictures.Quorin, pictures.Shoucang, pictures.Moreml, Web,
        URLtxt,         pictures.ZHUANdao, Jindutiao};
    // In full screen there is no frame whose title bar and border the step leaves room for.
    const float outerHeight = isFullScreen() && !isMinimized()
        ? framelessOuterHeight(controls, Twips::fromPixels(height()))
        : Twips::fromPixels(outer.height());
    runResizeStep(controls, Twips::fromPixels(outer.width()), outerHeight);
}

} // namespace browser
