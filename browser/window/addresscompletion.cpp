/*
 * Shows a popup list of address suggestions under an address field while the user types, and lets
 * the keyboard or the mouse pick one. Each edit refills the list from the suggestions callback,
 * and place sizes the list to fit the field. choose writes the picked address into the field and
 * sends the field a Return key. One event filter serves both the field and its window: it steers
 * the list with Up, Down, Escape and Return, and hides it when the focus leaves or the window
 * moves.
 */
#include "browser/window/addresscompletion.h"

#include "browser/history/addresssuggestions.h"
#include "common/pagetext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace browser {

namespace {

constexpr int addressRole = Qt::UserRole;
constexpr int visibleRows = 8;

} // namespace

AddressCompletion::AddressCompletion(QLineEdit *field, std::function<AddressSuggestions &()> suggestions)
    : QObject(field)
    , m_field(field)
    , m_suggestions(std::move(suggestions))
    , m_list(new QListWidget)
{
    // A window of its own that never takes the keyboard: the typing stays in the field.
    m_list->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_list->setAttribute(Qt::WA_ShowWithoutActivating);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setAccessibleName(QStringLiteral("地址建议"));
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_list, &QListWidget::itemClicked, this, &AddressCompletion::choose);
    // Only the user's own typing asks; the page setting the field does not.
    connect(m_field, &QLineEdit::textEdited, this, &AddressCompletion::update);
    m_field->installEventFilter(this);
    m_field->window()->installEventFilter(this);
}

AddressCompletion::~AddressCompletion()
{
    // The list is a top-level window with no parent, so it is deleted here by hand.
    delete m_list;
}

void AddressCompletion::update(const QString &typed)
{
    m_list->clear();
    const QList<AddressSuggestions::Suggestion> found = m_suggestions().suggest(typed, visibleRows);
    // When nothing matches, the list is hidden rather than shown empty.
    if (found.isEmpty()) {
        close();
        return;
    }
    for (const AddressSuggestions::Suggestion &suggestion : found) {
        const QString title = suggestion.title.isEmpty() ? suggestion.address : suggestion.title;
        auto *item = new QListWidgetItem((suggestion.favourite ? QStringLiteral("★ ") : QString())
                                             + common::PageText::shown(title) + QStringLiteral(" — ")
                                             + common::PageText::shown(suggestion.address),
                                         m_list);
        item->setData(addressRole, suggestion.address);
        item->setToolTip(common::PageText::toolTip(suggestion.address));
        if (suggestion.favourite) {
            item->setData(Qt::AccessibleDescriptionRole, QStringLiteral("收藏"));
        }
    }
    // No row is current at first, so Return alone opens the typed text, not a suggestion.
    m_list->setCurrentRow(-1);
    place();
    m_list->show();
}

void AddressCompletion::place()
{
    const int rowHeight = m_list->sizeHintForRow(0);
    const int rows = std::min(m_list->count(), visibleRows);
    // The list is at least 360 pixels wide and shows up to eight rows plus its frame: five rows of
    // 20 pixels with a 1-pixel frame give 102 pixels.
    m_list->setFixedSize(std::max(m_field->width(), 360), rowHeight * rows + 2 * m_list->frameWidth());
    m_list->move(m_field->mapToGlobal(QPoint(0, m_field->height())));
}

void AddressCompletion::choose(QListWidgetItem *item)
{
    if (!item) {
        return;
    }
    const QString address = item->data(addressRole).toString();
    close();
    m_field->setText(address);
    m_field->setFocus();
    // The field goes as its own Enter makes it go.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The sent Return passes through this filter, but the list is hidden by then, so the Return
    // goes on to the field rather than choosing again.
    QApplication::sendEvent(m_field, &enter);
}

void AddressCompletion::close()
{
    m_list->hide();
    m_list->setCurrentRow(-1);
}

void AddressCompletion::move(int step)
{
    const int row = m_list->currentRow() + step;
    // Row -1 stands for the field itself. With three rows, Down from row 2 wraps to -1, and Up
    // from -1 goes to row 2.
    m_list->setCurrentRow(row < -1 ? m_list->count() - 1 : (row >= m_list->count() ? -1 : row));
}

bool AddressCompletion::eventFilter(QObject *watched, QEvent *event)
{
    // While the list is hidden, every event passes untouched.
    if (!m_list->isVisible()) {
        return false;
    }
    if (watched != m_field) {
        // The window moved, was left or closed: the list would float elsewhere.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Hide
            || event->type() == QEvent::WindowDeactivate) {
            close();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusOut:
        close();
        break;
    case QEvent::ShortcutOverride:
        // Esc closes the list rather than stopping the page.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Accepting the override turns Esc into a KeyPress here instead of a shortcut.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            move(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QListWidgetItem *chosen = m_list->currentItem();
            // With no row chosen, the list closes and Return still reaches the field, which then
            // opens the typed text.
            if (chosen && m_list->currentRow() >= 0) {
                choose(chosen);
                return true;
            }
            close();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace browser
