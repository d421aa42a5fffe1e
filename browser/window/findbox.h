#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class WebView;
}

namespace browser {

// "查找": finds text in one browser window's page, with next and previous and the number of
// matches. A small box of its own beside the window, so the window's designed layout stays.
class FindBox : public QWidget
{
    Q_OBJECT
public:
    FindBox(platform::WebView *web, QWidget *window);

    // Shows the box with its text selected, ready for typing.
    void open();
    void findNext();
    void findPrevious();

    QLineEdit *const text;
    QPushButton *const previous;
    QPushButton *const next;
    QLabel *const matches;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showResult(int count, int active);

    platform::WebView *m_web;
};

} // namespace browser
