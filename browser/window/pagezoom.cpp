#include "browser/window/pagezoom.h"

#include "browser/page/sitezoom.h"
#include "common/designfont.h"
#include "common/failure.h"
#include "common/messagebox.h"
#include "platform/web/webview.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace browser {

namespace {

// The zoom steps the keys walk through.
constexpr std::array zoomSteps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                               1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};

qreal larger(qreal factor)
{
    const auto next
        = std::find_if(zoomSteps.begin(), zoomSteps.end(), [factor](double s) { return s > factor + 0.001; });
    return next == zoomSteps.end() ? zoomSteps.back() : *next;
}

qreal smaller(qreal factor)
{
    const auto next
        = std::find_if(zoomSteps.rbegin(), zoomSteps.rend(), [factor](double s) { return s < factor - 0.001; });
    return next == zoomSteps.rend() ? zoomSteps.front() : *next;
}

} // namespace

PageZoom::PageZoom(QLineEdit *field, platform::WebView *web, SiteZoom &sites)
    : QLabel(field)
    , m_field(field)
    , m_web(web)
    , m_sites(sites)
{
    setObjectName(QStringLiteral("zoomBadge"));
    setAlignment(Qt::AlignCenter);
    // The face set here, not in the rules: a skin change repolishes the badge, and a size in its
    // rules then brings the default face back instead of the field's.
    setFont(common::songtiFont(9));
    setStyleSheet(QStringLiteral("color: #555;"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("单击恢复为 100%（Ctrl+0）"));
    // The keyboard has Ctrl+0; the badge takes no place in the window's Tab order.
    setFocusPolicy(Qt::NoFocus);
    connect(web, &platform::WebView::AddressChange, this, &PageZoom::pageCommitted);
    hide();
    field->installEventFilter(this);
}

void PageZoom::zoomIn()
{
    set(larger(m_web->zoomFactor()));
}

void PageZoom::zoomOut()
{
    set(smaller(m_web->zoomFactor()));
}

void PageZoom::reset()
{
    set(1.0);
}

void PageZoom::set(qreal factor)
{
    m_web->setZoomFactor(factor);
    showZoom();
    const QString site = SiteZoom::siteOf(QUrl(m_web->LocationURL()));
    if (site.isEmpty()) {
        return;
    }
    try {
        m_sites.remember(site, factor);
    } catch (const common::Failure &failure) {
        if (!std::exchange(m_toldFailure, true)) {
            common::MessageBox::show(
                QStringLiteral("无法记住此网站的缩放比例，下次打开时将恢复为 100%。\n%1").arg(failure.description()),
                QStringLiteral("提示"), common::MessageBox::Buttons::Ok, common::MessageBox::Icon::Stop, QString(),
                nullptr, m_field);
        }
    }
}

void PageZoom::pageCommitted()
{
    const QString site = SiteZoom::siteOf(QUrl(m_web->LocationURL()));
    // A script's move within the page, or another page of the same site, keeps the zoom the user has.
    if (m_site == site) {
        return;
    }
    m_site = site;
    m_web->setZoomFactor(site.isEmpty() ? 1.0 : m_sites.zoomFor(site));
    showZoom();
}

void PageZoom::showZoom()
{
    const qreal factor = m_web->zoomFactor();
    QMargins margins = m_field->textMargins();
    if (qFuzzyCompare(factor, 1.0)) {
        margins.setRight(0);
        m_field->setTextMargins(margins);
        hide();
        return;
    }
    const QString percent = QStringLiteral("%1%").arg(std::lround(factor * 100));
    setText(percent);
    setAccessibleName(QStringLiteral("缩放 %1").arg(percent));
    const int width = fontMetrics().horizontalAdvance(percent) + 8;
    setGeometry(m_field->width() - width, 0, width, m_field->height());
    margins.setRight(width);
    m_field->setTextMargins(margins);
    show();
}

void PageZoom::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so that the field under the badge does not take the click as its own.
    event->accept();
}

void PageZoom::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        reset();
    }
    QLabel::mouseReleaseEvent(event);
}

bool PageZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::Resize && !isHidden()) {
        setGeometry(m_field->width() - width(), 0, width(), m_field->height());
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace browser
