/*
 * Builds the history window: a search field above a two-level tree whose top items are days and
 * whose children are visits, filled from HistoryStore::visits. Typing restarts a 150 ms
 * single-shot timer whose timeout calls refill, which clears the tree and builds it again.
 * Deleting a visit or a day goes to the store and then refills too. Each item keeps its visit id,
 * day or address in user roles on column 0, and a visit is told from a day by whether it has a
 * VisitId. The search field's keys are filtered so that Up, Down and Enter work the list without
 * leaving the field.
 */
#include "browser/history/historywindow.h"

#include "browser/history/historystore.h"
#include "common/pagetext.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace browser {

namespace {

// Roles on column 0: a visit item holds VisitId and Address, a day item holds only Day, so a valid
// VisitId is what marks a visit. They start at Qt::UserRole so they stay clear of the display and
// tooltip roles.
enum Role { VisitId = Qt::UserRole, Day, Address };

// Names a day from the current local date: today and yesterday get a word, and any other day gets
// year, month and day without leading zeros, as the pattern shows.
QString dayName(QDate day)
{
    const QDate today = QDate::currentDate();
    if (day == today) {
        return QStringLiteral("今天");
    }
    if (day == today.addDays(-1)) {
        return QStringLiteral("昨天");
    }
    return day.toString(QStringLiteral("yyyy年M月d日"));
}

} // namespace

// search and list are const pointers and are created in the initializer list. m_open is called
// with a visit's address as a string. Both widgets send their key presses through eventFilter.
HistoryWindow::HistoryWindow(HistoryStore &store, std::function<void(const QString &)> open, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , search(new QLineEdit(this))
    , list(new QTreeWidget(this))
    , m_store(store)
    , m_open(std::move(open))
{
    setWindowTitle(QStringLiteral("历史记录"));
    resize(720, 480);
    search->setPlaceholderText(QStringLiteral("搜索标题或网址"));
    search->setClearButtonEnabled(true);
    search->setAccessibleName(QStringLiteral("搜索历史记录"));
    list->setHeaderLabels({QStringLiteral("标题"), QStringLiteral("网址"), QStringLiteral("时间")});
    list->setAccessibleName(QStringLiteral("访问过的网页"));
    list->setRootIsDecorated(true);
    list->setUniformRowHeights(true);
    list->header()->resizeSection(0, 300);
    list->header()->resizeSection(1, 300);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->installEventFilter(this);
    search->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(list);

    // A search waits for a pause in the typing, so a long history is not read at every key.
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(150);
    // Each keystroke restarts the timer, so refill runs only once typing has paused for 150 ms.
    // qOverload picks the start() that takes no argument and keeps the set interval.
    connect(search, &QLineEdit::textChanged, m_pause, qOverload<>(&QTimer::start));
    connect(m_pause, &QTimer::timeout, this, &HistoryWindow::refill);
    connect(list, &QTreeWidget::itemActivated, this, &HistoryWindow::openItem);
    connect(list, &QTreeWidget::customContextMenuRequested, this, &HistoryWindow::showMenu);
}

void HistoryWindow::showAndRaise()
{
    // The list is rebuilt before the window shows, so visits recorded while it was hidden are
    // there.
    refill();
    show();
    raise();
    activateWindow();
    search->setFocus();
}

void HistoryWindow::refill()
{
    // Stopping the timer keeps a pending timeout from refilling a second time when refill is
    // called directly, as on Enter or after a delete.
    m_pause->stop();
    list->clear();
    QTreeWidgetItem *dayItem = nullptr;
    // The store gives visits newest first, so the visits of one day come in a run. A new day item
    // starts whenever the date differs from the last one. For example, visits today at 10:00 and
    // 09:00 and yesterday at 23:00 give two day items, with two children and one child.
    for (const HistoryStore::Visit &visit : m_store.visits(search->text().trimmed())) {
        const QDate day = visit.time.date();
        if (!dayItem || dayItem->data(0, Day).toDate() != day) {
            dayItem = new QTreeWidgetItem(list, {dayName(day)});
            dayItem->setData(0, Day, day);
            dayItem->setExpanded(true);
        }
        const QString address = visit.address.toString();
        auto *item
            = new QTreeWidgetItem(dayItem,
                                  {common::PageText::shown(visit.title.isEmpty() ? address : visit.title),
                                   common::PageText::shown(address), visit.time.toString(QStringLiteral("HH:mm"))});
        item->setData(0, VisitId, visit.id);
        item->setData(0, Address, address);
        item->setToolTip(0, common::PageText::toolTip(visit.title));
        item->setToolTip(1, common::PageText::toolTip(address));
    }
    // Selects the newest visit, the first child of the first day, so Enter in the search field
    // opens it at once. An empty result leaves no current item.
    if (QTreeWidgetItem *first = list->topLevelItemCount() ? list->topLevelItem(0)->child(0) : nullptr) {
        list->setCurrentItem(first);
    }
}

void HistoryWindow::openItem(QTreeWidgetItem *item)
{
    // A day item has no VisitId and opens nothing, and neither does a null item.
    if (item && item->data(0, VisitId).isValid()) {
        m_open(item->data(0, Address).toString());
    }
}

void HistoryWindow::deleteItem(QTreeWidgetItem *item)
{
    if (!item) {
        return;
    }
    // A visit item deletes that one visit by its id. Any other item is a day item and deletes
    // every visit of its day. The tree is then rebuilt, which destroys item.
    if (item->data(0, VisitId).isValid()) {
        m_store.remove(item->data(0, VisitId).toLongLong());
    } else {
        m_store.removeDay(item->data(0, Day).toDate());
    }
    refill();
}

void HistoryWindow::showMenu(const QPoint &at)
{
    QTreeWidgetItem *item = list->itemAt(at);
    if (!item) {
        return;
    }
    QMenu menu(this);
    // A day item gets only the day deletion. A visit item also gets opening and deleting itself,
    // and its day item is its parent.
    const bool isVisit = item->data(0, VisitId).isValid();
    if (isVisit) {
        menu.addAction(QStringLiteral("在新窗口中打开"), this, [this, item] { openItem(item); });
        menu.addAction(QStringLiteral("删除"), this, [this, item] { deleteItem(item); });
    }
    QTreeWidgetItem *dayItem = isVisit ? item->parent() : item;
    menu.addAction(QStringLiteral("删除这一天"), this, [this, dayItem] { deleteItem(dayItem); });
    // The requested position is in viewport coordinates, so it is mapped to the screen for the
    // menu.
    menu.exec(list->viewport()->mapToGlobal(at));
}

bool HistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Delete on the list removes the current visit, or a whole day when a day item is current.
    // Returning true keeps the tree from handling the key too.
    if (watched == list && key == Qt::Key_Delete) {
        deleteItem(list->currentItem());
        return true;
    }
    if (watched == search) {
        // The list is walked from the search field, as in an address field's suggestions.
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // At the first or last item there is no next one and the current item stays. The key
            // is consumed either way.
            QTreeWidgetItem *next
                = key == Qt::Key_Down ? list->itemBelow(list->currentItem()) : list->itemAbove(list->currentItem());
            if (next) {
                list->setCurrentItem(next);
            }
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // What was typed counts, even when Enter comes before the pause.
            if (m_pause->isActive()) {
                m_pause->stop();
                refill();
            }
            // Opens the current item, which refill has just set to the newest match. On a day item
            // nothing opens.
            openItem(list->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace browser
