#include "browser/favourites/shoucangjia.h"

#include "platform/twips.h"

#include <QCloseEvent>
#include <QLineEdit>

namespace browser {

using platform::Twips;

namespace {
SHOUcangjia *&theInstance()
{
    static SHOUcangjia *window = nullptr;
    return window;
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
    : cks(new QLineEdit(QStringLiteral("0"), this))
{
    setObjectName(QStringLiteral("SHOUcangjia"));
    setWindowTitle(QStringLiteral("收藏"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(Twips::toPixels(4350), Twips::toPixels(2985));
    cks->setObjectName(QStringLiteral("cks"));
    Twips::place(cks, {1080, 2400, 615, 270});
    cks->hide();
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
