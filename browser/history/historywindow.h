#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace browser {

class HistoryStore;

// The "历史记录" window: the pages the windows showed, grouped by day, newest first, with a search over
// titles and addresses. A page opens in a new browser window; a visit, or a whole day, can be deleted.
class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    HistoryWindow(HistoryStore &store, std::function<void(const QString &)> open, QWidget *parent = nullptr);

    // Lists what the store holds now and brings the window to the front, the search field ready.
    void showAndRaise();
    // Lists again what the store holds now, as the search asks.
    void refill();

    QLineEdit *const search;
    QTreeWidget *const list;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openItem(QTreeWidgetItem *item);
    void deleteItem(QTreeWidgetItem *item);
    void showMenu(const QPoint &at);

    HistoryStore &m_store;
    QTimer *m_pause;
    std::function<void(const QString &)> m_open;
};

} // namespace browser
