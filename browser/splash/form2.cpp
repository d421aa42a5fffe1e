#include "browser/splash/form2.h"

#include "browser/browser.h"
#include "browser/controls/picturebox.h"
#include "browser/splash/splashpicture.h"
#include "common/applicationfolder.h"
#include "common/errorpolicy.h"
#include "common/messagebox.h"
#include "common/windowplacement.h"
#include "platform/twips.h"

#include <QTimer>

namespace browser {

namespace Twips = platform::Twips;

Form2::Form2(Browser &browser, const QStringList &addresses)
    : Image1(new PictureBox(this))
    , Timer1(new QTimer(this))
    , m_browser(browser)
    , m_addresses(addresses)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("我的最爱"));
    // Borderless and kept out of the taskbar.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixels(8910), Twips::toPixels(6675));

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStretch(true);
    Twips::place(Image1, {0, 0, 8895, 6660});
    // Read while the browser window opens, so that its home page is not kept waiting; the load step
    // takes the picture, and reports a failure, after that window opened.
    m_userPicture = std::async(std::launch::async, readSplashPicture,
                               common::ApplicationFolder::plainJoin(QStringLiteral("/Logo.jpg")), Image1->size());

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    // The splash stays its full three seconds; a coarse timer may fire a little early.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &Form2::tick);
    Timer1->start();
}

Form2 *Form2::start(Browser &browser, const QStringList &addresses)
{
    auto *splash = new Form2(browser, addresses);
    splash->m_loading = true;
    splash->load();
    splash->m_loading = false;
    // The tick may already have come while the load step's message box was open: the splash goes
    // now, once nothing of the load step is left to run on it.
    if (splash->m_ticked) {
        splash->close();
    } else {
        common::centreOnScreen(splash);
        splash->show();
    }
    return splash;
}

void Form2::load()
{
    common::ErrorPolicy::passToTopLevel([this] { m_browser.openWindows(m_addresses); });

    const bool loaded
        = common::ErrorPolicy::silentStop([this] { Image1->setPicture(QPixmap::fromImage(m_userPicture.get())); });
    if (!loaded) {
        // The built-in picture is only read when it is needed.
        const QImage builtIn = readSplashPicture(QStringLiteral(":/splash/builtin.jpg"), Image1->size());
        Image1->setPicture(QPixmap::fromImage(builtIn));
        common::MessageBox::show(QStringLiteral("抱歉,图片加载失败...请重新设置"), QStringLiteral("提示"));
    }
}

void Form2::tick()
{
    m_ticked = true;
    // Closing destroys the splash; inside the load step's message box that would pull it away from
    // under the step, so the close waits for the step to end.
    if (!m_loading) {
        close();
    }
}

} // namespace browser
