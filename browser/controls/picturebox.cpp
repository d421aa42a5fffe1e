#include "browser/controls/picturebox.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace browser {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void PictureBox::setBorderStyle(Border border)
{
    m_border = border;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        if (m_stretch) {
            painter.drawPixmap(rect(), m_picture);
        } else {
            painter.drawPixmap(0, 0, m_picture);
        }
    }
    if (m_border == Border::FixedSingle) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMoved();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit mousePressed();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseReleased();
    // A double click is one click, already counted at its first release.
    const bool endsDoubleClick = std::exchange(m_doubleClickPressed, false);
    // A click is a left press and release on the control; the release has already been reported.
    if (event->button() == Qt::LeftButton && !endsDoubleClick && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    m_doubleClickPressed = event->button() == Qt::LeftButton;
    // The second press of a double click is still a press.
    emit mousePressed();
}

} // namespace browser
