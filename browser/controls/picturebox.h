#pragma once

#include <QPixmap>
#include <QWidget>

namespace browser {

// A picture control: shows one picture, stretched to its size if asked, with an optional
// single-line border, and reports the mouse to whoever listens.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    enum class Border { None = 0, FixedSingle = 1 };

    explicit PictureBox(QWidget *parent = nullptr);

    // The control shares the picture it is given; nothing is copied.
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }

    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }

    void setBorderStyle(Border border);
    Border borderStyle() const { return m_border; }

    // Runs the control's click, as assistive technology's press action does.
    void activate() { emit clicked(); }

signals:
    void mouseMoved();
    void mousePressed();
    void mouseReleased();
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
    Border m_border = Border::None;
    // Set by a double click, so that its release is not taken for a second click.
    bool m_doubleClickPressed = false;
};

} // namespace browser
