#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace browser {

class HistoryStore;

// What the address field offers while the user types: favourites and visited pages whose title or
// address holds the text, the page visited most often and most lately first.
class AddressSuggestions
{
public:
    struct Suggestion
    {
        QString address;
        QString title;
        bool favourite = false;
    };

    explicit AddressSuggestions(HistoryStore &history);

    QList<Suggestion> suggest(const QString &typed, int most = 8);

private:
    struct Favourite
    {
        QString title;
        QString address;
    };
    // Read again only when the folder changed.
    const QList<Favourite> &favourites();

    HistoryStore &m_history;
    QList<Favourite> m_favourites;
    QDateTime m_folderChanged;
};

} // namespace browser
