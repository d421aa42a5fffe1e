/*
 * Searches the page through the web view's find: typing, Enter and the next button search forward,
 * the previous button and Shift with Enter search backward. The web view's FindResult signal
 * reports counts back to the matches label. The box is a Qt::Tool window of the browser window, so
 * it floats over it, and hiding it by any means searches for nothing to take the marks away.
 */
#include "browser/window/findbox.h"

#include "platform/web/webview.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace browser {

FindBox::FindBox(platform::WebView *web, QWidget *window)
    : QWidget(window, Qt::Tool)
    , text(new QLineEdit)
    , previous(new QPushButton(QStringLiteral("上一个")))
    , next(new QPushButton(QStringLiteral("下一个")))
    , matches(new QLabel)
    , m_web(web)
{
    setObjectName(QStringLiteral("findBox"));
    setWindowTitle(QStringLiteral("查找"));
    text->setAccessibleName(QStringLiteral("查找内容"));
    text->setClearButtonEnabled(true);
    matches->setMinimumWidth(110);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(matches);

    // Each edit searches again, so the count follows the typing.
    connect(text, &QLineEdit::textChanged, this, [this] { findNext(); });
    connect(text, &QLineEdit::returnPressed, this, &FindBox::findNext);
    connect(next, &QPushButton::clicked, this, &FindBox::findNext);
    connect(previous, &QPushButton::clicked, this, &FindBox::findPrevious);
    connect(web, &platform::WebView::FindResult, this, &FindBox::showResult);
    const auto onKeys = [this](const QKeySequence &keys, void (FindBox::*command)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, command);
    };
    // Both the main Return key and the keypad Enter key.
    onKeys(QKeySequence(Qt::SHIFT | Qt::Key_Return), &FindBox::findPrevious);
    onKeys(QKeySequence(Qt::SHIFT | Qt::Key_Enter), &FindBox::findPrevious);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::hide);
}

void FindBox::open()
{
    // Placed only when it first appears, so a box already open stays where it is.
    if (!isVisible()) {
        // Beside the window's top right corner, over the toolbar rather than the page.
        const QWidget *window = parentWidget();
        adjustSize();
        // For a window 800 wide and a box 300 wide this is x 484, y 40 in the window, mapped to
        // the screen.
        move(window->mapToGlobal(QPoint(window->width() - width() - 16, 40)));
    }
    show();
    raise();
    activateWindow();
    text->setFocus(Qt::ShortcutFocusReason);
    // Selected so the next typing replaces the last search.
    text->selectAll();
}

void FindBox::findNext()
{
    m_web->find(text->text(), false);
}

void FindBox::findPrevious()
{
    m_web->find(text->text(), true);
}

void FindBox::hideEvent(QHideEvent *event)
{
    // Closing the box takes the page's marks away.
    m_web->find(QString(), false);
    QWidget::hideEvent(event);
}

void FindBox::showResult(int count, int active)
{
    // An emptied field, or the clearing search from hideEvent, still reports a result; the label
    // is cleared then rather than showing a not-found message.
    if (text->text().isEmpty()) {
        matches->clear();
    } else if (count == 0) {
        matches->setText(QStringLiteral("没有找到"));
    } else {
        matches->setText(QStringLiteral("第 %1 个，共 %2 个").arg(active).arg(count));
    }
}

} // namespace browser
