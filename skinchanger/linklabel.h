#pragma once

#include <QCursor>
#include <QLabel>

namespace skinchanger {

// A label that acts as a link: transparent, sized to its text, with the pointing hand, and clickable.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

    // The 32 x 32 monochrome pointing hand; its hot spot is the tip of the index finger.
    static QCursor handCursor();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace skinchanger
