#include "browser/window/addressbar.h"

#include "browser/controls/picturebox.h"
#include "browser/window/sitekeywords.h"
#include "common/errorpolicy.h"
#include "common/messagebox.h"
#include "platform/web/webview.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace browser {

AddressBar::AddressBar(QLineEdit *field, PictureBox *goButton, platform::WebView *web, QObject *parent)
    : QObject(parent)
    , m_field(field)
    , m_web(web)
{
    m_field->installEventFilter(this);
    connect(goButton, &PictureBox::clicked, this, [this] { common::ErrorPolicy::passToTopLevel([this] { go(); }); });
}

void AddressBar::go()
{
    // The field is read afresh for every row, so once a keyword is replaced no later row matches.
    for (const SiteKeyword &row : siteKeywords()) {
        if (m_field->text() == row.keyword) {
            m_field->setText(row.target);
        }
    }
    if (m_web->isTooLongAnAddress(m_field->text())) {
        common::MessageBox::show(
            QStringLiteral("网址太长，无法打开：最多 %1 个字节。").arg(platform::WebView::longestAddress),
            QStringLiteral("提示"), common::MessageBox::Buttons::Ok, common::MessageBox::Icon::None, QString(), nullptr,
            m_field);
        return;
    }
    // Typing goes to the page the address opens, and the page's own autofocus works.
    m_web->focusPageWhenNavigationCommits();
    m_web->Navigate(m_field->text());
}

void AddressBar::focusAndSelectAll()
{
    m_field->setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

bool AddressBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn) {
            // Only the user's own move into the field selects. The focus also comes back from the
            // field's menu, a toolbar menu, a message box or the window's activation, and then the
            // user's selection and caret must stay as they were.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                selectAll();
            } else if (reason == Qt::MouseFocusReason) {
                // The click would put the caret where it landed; select after it.
                QTimer::singleShot(0, m_field, [this] { selectAll(); });
            }
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                common::ErrorPolicy::passToTopLevel([this] { go(); });
            }
        }
    }
    // The field goes on to handle every key itself.
    return false;
}

void AddressBar::selectAll()
{
    m_field->setSelection(0, int(m_field->text().size()));
}

} // namespace browser
