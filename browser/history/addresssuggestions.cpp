/*
 * Builds the address field's suggestions from favourites and history. Favourites are read from the
 * favourites folder and cached until the folder's modification time changes. suggest gives each
 * matching favourite a fixed bonus plus its history score. It then adds history matches whose
 * address is not already listed, sorts by score and keeps the first few.
 */
#include "browser/history/addresssuggestions.h"

#include "browser/history/historystore.h"
#include "favourites/bookmarkfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace browser {

namespace {

// A bookmark file is a few lines; more is not a bookmark of ours.
constexpr qint64 bookmarkReadLimit = 16 * 1024;
// A favourite outranks a page visited as often as it.
constexpr double favouriteBonus = 1.0;
// At most this many matching favourites are ranked in one call.
constexpr qsizetype mostFavouritesWeighed = 64;

} // namespace

AddressSuggestions::AddressSuggestions(HistoryStore &history)
    : m_history(history)
{
}

const QList<AddressSuggestions::Favourite> &AddressSuggestions::favourites()
{
    const QString folder = favourites::BookmarkFiles::favouritesFolder();
    // A favourite added, renamed or removed changes the folder's own time.
    const QDateTime changed = QFileInfo(folder).lastModified();
    // On the first call the time is invalid, so the folder is always read.
    if (m_folderChanged.isValid() && changed == m_folderChanged) {
        return m_favourites;
    }
    m_folderChanged = changed;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
    m_favourites.clear();
    for (const QString &name : names) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // Only the first bookmarkReadLimit bytes are examined; a file with no address found is
        // skipped.
        const QString address = favourites::BookmarkFiles::addressOf(file.read(bookmarkReadLimit));
        if (!address.isEmpty()) {
            // The title is the file name without its last suffix, so "a.b.html" gives "a.b".
            m_favourites.append({QFileInfo(name).completeBaseName(), address});
        }
    }
    return m_favourites;
}

QList<AddressSuggestions::Suggestion> AddressSuggestions::suggest(const QString &typed, int most)
{
    const QString text = typed.trimmed();
    // Empty or all-space text gives no suggestions and reads neither the folder nor the history.
    if (text.isEmpty()) {
        return {};
    }
    struct Ranked
    {
        Suggestion suggestion;
        double score;
    };
    QList<Ranked> ranked;
    QHash<QString, qsizetype> byAddress;
    QStringList favouriteAddresses;
    for (const Favourite &favourite : favourites()) {
        if (favourite.title.contains(text, Qt::CaseInsensitive)
            || favourite.address.contains(text, Qt::CaseInsensitive)) {
            byAddress.insert(favourite.address, ranked.size());
            ranked.append({{favourite.address, favourite.title, true}, favouriteBonus});
            favouriteAddresses << favourite.address;
            // Enough to fill the list: with thousands of favourites a short text matches most of them.
            if (favouriteAddresses.size() >= mostFavouritesWeighed) {
                break;
            }
        }
    }
    // Only addresses that have a history row get a score; a favourite never visited keeps just the
    // bonus.
    const QHash<QString, double> visited = m_history.scores(favouriteAddresses);
    for (auto it = visited.begin(); it != visited.end(); ++it) {
        // Example: a favourite visited 3 times, last seen a day ago, scores 3 / (1 + 1) = 1.5,
        // plus 1.0, giving 2.5.
        ranked[byAddress.value(it.key())].score += it.value();
    }
    for (const HistoryStore::Match &match : m_history.frequentMatches(text, most)) {
        const QString address = match.address.toString();
        // Each address appears once: a history page that is also a matching favourite already
        // carries its history score.
        if (!byAddress.contains(address)) {
            byAddress.insert(address, ranked.size());
            ranked.append({{address, match.title, false}, match.score});
        }
    }
    // The sort is stable, so with equal scores favourites stay ahead of history pages and keep
    // their folder order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) { return a.score > b.score; });
    QList<Suggestion> best;
    for (qsizetype i = 0; i < ranked.size() && i < most; ++i) {
        best.append(ranked.at(i).suggestion);
    }
    return best;
}

} // namespace browser
