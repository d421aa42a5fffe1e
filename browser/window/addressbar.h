#pragma once

#include <QObject>

class QLineEdit;

namespace platform {
class WebView;
}

namespace browser {

class PictureBox;

// The address field of one browser window: selects its text when the user clicks or tabs into it,
// and Enter or the go button open what it holds, a site keyword replaced by its site first.
class AddressBar : public QObject
{
    Q_OBJECT
public:
    AddressBar(QLineEdit *field, PictureBox *goButton, platform::WebView *web, QObject *parent);

    void go();
    // Ctrl+L and its kin: the field takes the keyboard, its whole text selected.
    void focusAndSelectAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectAll();

    QLineEdit *m_field;
    platform::WebView *m_web;
};

} // namespace browser
