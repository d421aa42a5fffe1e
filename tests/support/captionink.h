#pragma once

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStringList>

// How much of a push button's caption a person sees, in device pixels: the caption as the button
// draws it, and the same caption drawn with the button's font where nothing can cut it.
namespace CaptionInk {

inline QRect inkBetween(const QImage &with, const QImage &without)
{
    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

inline QSize drawn(QPushButton *button)
{
    const QString caption = button->text();
    const QImage with = button->grab().toImage();
    button->setText(QString());
    const QImage without = button->grab().toImage();
    button->setText(caption);
    return inkBetween(with, without).size();
}

inline QSize whole(QPushButton *button)
{
    const qreal ratio = button->devicePixelRatioF();
    const QSize room = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()) * 3;
    QImage blank((QSizeF(room) * ratio).toSize(), QImage::Format_ARGB32);
    blank.setDevicePixelRatio(ratio);
    blank.fill(Qt::white);
    QImage written = blank;
    QPainter painter(&written);
    painter.setFont(button->font());
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), room), Qt::AlignCenter | Qt::TextShowMnemonic, button->text());
    painter.end();
    return inkBetween(written, blank).size();
}

// The buttons among these whose caption is drawn cut, by name. Where the text falls between two
// pixels its edge may be drawn one pixel wider or narrower; a cut takes more.
inline QStringList cutCaptions(const QList<QPushButton *> &buttons)
{
    QStringList cut;
    for (QPushButton *button : buttons) {
        const QSize seen = drawn(button);
        const QSize all = whole(button);
        if (seen.width() < all.width() - 1 || seen.height() < all.height() - 1) {
            cut << button->objectName();
        }
    }
    return cut;
}

} // namespace CaptionInk
