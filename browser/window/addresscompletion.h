#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace browser {

class AddressSuggestions;

// The list under the address field while the user types: the best favourites and visited pages for
// the text. Down and Up choose, Enter or a click goes to the chosen page, Esc closes the list. The
// field keeps the keyboard and its text stays as typed until the user chooses; Enter without a
// choice goes as the field would (a site keyword included).
class AddressCompletion : public QObject
{
    Q_OBJECT
public:
    AddressCompletion(QLineEdit *field, std::function<AddressSuggestions &()> suggestions);
    ~AddressCompletion() override;

    QListWidget *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update(const QString &typed);
    void place();
    void choose(QListWidgetItem *item);
    void close();
    void move(int step);

    QLineEdit *m_field;
    std::function<AddressSuggestions &()> m_suggestions;
    QListWidget *m_list;
};

} // namespace browser
