/*
 * Shows how safe the page's connection is in a label laid over the left end of the address field.
 * The web view's DownloadBegin and DownloadComplete signals call follow, which picks a Safety from
 * the current address's scheme and, for https, from the certificate exceptions, then hands it to
 * showSafety. showSafety sets the label's picture or text, sizes the label, and sets the field's
 * left text margin to the label's width so typed text starts after it. An event filter on the
 * field keeps the label as tall as the field.
 */
#include "browser/window/connectionbadge.h"

#include "browser/page/certificateexceptions.h"
#include "common/designfont.h"
#include "platform/web/webview.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace browser {

namespace {

// Drawn rather than loaded: two small signs in the field's own text colour.
QPixmap padlock(const QColor &colour, qreal ratio)
{
    // The size is in device pixels and the ratio makes it paint as 12 by 14 logical pixels, so the
    // painter's coordinates below stay logical and the sign is sharp on high-density screens.
    QPixmap picture(QSize(12, 14) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6));
    // Angles are in sixteenths of a degree: 0 to 180*16 draws the upper half of the ellipse, the
    // shackle, whose ends the two short lines carry down to the body.
    painter.drawArc(QRectF(2.5, 1, 7, 9), 0, 180 * 16);
    painter.drawLine(QPointF(2.5, 5.5), QPointF(2.5, 7));
    painter.drawLine(QPointF(9.5, 5.5), QPointF(9.5, 7));
    painter.fillRect(QRectF(1, 7, 10, 7), colour);
    return picture;
}

QPixmap warning(qreal ratio)
{
    QPixmap picture(QSize(14, 14) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(7, 0.5);
    triangle.lineTo(13.5, 13);
    triangle.lineTo(0.5, 13);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(0xd9, 0x30, 0x25));
    painter.setPen(QPen(Qt::white, 1.8));
    painter.drawLine(QPointF(7, 4.5), QPointF(7, 8.5));
    painter.drawPoint(QPointF(7, 11));
    return picture;
}

} // namespace

ConnectionBadge::ConnectionBadge(QLineEdit *field, platform::WebView *web, const CertificateExceptions &certificates)
    : QLabel(field)
    , m_field(field)
    , m_web(web)
    , m_certificates(certificates)
{
    setObjectName(QStringLiteral("connectionBadge"));
    setAlignment(Qt::AlignCenter);
    // The field's face, set here rather than in the rules (as the zoom badge's).
    setFont(common::songtiFont(9));
    connect(web, &platform::WebView::DownloadBegin, this, &ConnectionBadge::follow);
    connect(web, &platform::WebView::DownloadComplete, this, &ConnectionBadge::follow);
    hide();
    field->installEventFilter(this);
}

void ConnectionBadge::follow()
{
    const QUrl address(m_web->LocationURL());
    if (address.scheme() == u"https") {
        // For example, an https page on a host where the user went on past a certificate problem
        // shows the warning; any other https host shows the padlock.
        showSafety(m_certificates.wentOnDespiteProblem(address.host()) ? Safety::CertificateAccepted : Safety::Secure);
    } else if (address.scheme() == u"http") {
        showSafety(Safety::NotSecure);
    } else {
        // Any other scheme, an empty address included, shows nothing.
        showSafety(Safety::None);
    }
}

void ConnectionBadge::showSafety(Safety safety)
{
    m_safety = safety;
    // Taken from the label itself so the drawn signs match the screen it is on.
    const qreal ratio = devicePixelRatioF();
    switch (safety) {
    case Safety::Secure:
        setPixmap(padlock(m_field->palette().color(QPalette::Text), ratio));
        setToolTip(QStringLiteral("连接是安全的"));
        setAccessibleName(QStringLiteral("连接是安全的"));
        break;
    case Safety::NotSecure:
        setText(QStringLiteral("不安全"));
        setStyleSheet(QStringLiteral("color: #888;"));
        setToolTip(QStringLiteral("与此网站的连接不安全，请勿在此输入密码或银行卡信息"));
        setAccessibleName(QStringLiteral("不安全"));
        break;
    case Safety::CertificateAccepted:
        setPixmap(warning(ratio));
        setToolTip(QStringLiteral("此网站的安全证书有问题，您已选择继续访问"));
        setAccessibleName(QStringLiteral("证书有问题"));
        break;
    case Safety::None:
        break;
    }
    // The right margin is the zoom badge's.
    QMargins margins = m_field->textMargins();
    // With no badge the left margin goes back to zero so the text starts at the field's edge.
    if (safety == Safety::None) {
        margins.setLeft(0);
        m_field->setTextMargins(margins);
        hide();
        return;
    }
    // Text is measured and given 6 pixels of room, so a text 36 pixels wide makes a 42-pixel badge
    // and a 42-pixel left margin; both pictures fit in 18.
    const int width = safety == Safety::NotSecure ? fontMetrics().horizontalAdvance(text()) + 6 : 18;
    setGeometry(0, 0, width, m_field->height());
    margins.setLeft(width);
    m_field->setTextMargins(margins);
    show();
}

bool ConnectionBadge::eventFilter(QObject *watched, QEvent *event)
{
    // Only the height follows the field; the width stays as showSafety set it.
    if (watched == m_field && event->type() == QEvent::Resize) {
        resize(width(), m_field->height());
    }
    // The base result is returned so the field still handles its own resize.
    return QLabel::eventFilter(watched, event);
}

} // namespace browser
