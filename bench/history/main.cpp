// How the history keeps up with a person who browses all day: 100,000 visits to 10,000 pages and
// 10,000 favourites. Times the address field's suggestions for each key of a few typed words, and the
// history window's first screen.
//
//   lunvale-history                   prints a Markdown table; works in a temporary folder
//   lunvale-history --write PATH      writes the 100,000 visits to a history database at PATH

#include "browser/history/addresssuggestions.h"
#include "browser/history/historystore.h"
#include "browser/history/historywindow.h"
#include "common/applicationfolder.h"
#include "favourites/bookmarkfiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

using browser::AddressSuggestions;
using browser::HistoryStore;

namespace {

constexpr int visitCount = 100000;
constexpr int pageCount = 10000;
constexpr int favouriteCount = 10000;

QString pageTitle(int page)
{
    static const QStringList words = {"新闻", "天气", "股票", "体育", "音乐", "电影", "地图", "购物", "旅游", "教育"};
    return QStringLiteral("%1 | 第 %2 页 - 站点%3").arg(words.at(page % words.size())).arg(page).arg(page % 97);
}

QString pageAddress(int page)
{
    return QStringLiteral("https://site%1.example.com/page/%2").arg(page % 97).arg(page);
}

// The visits written in one go, as months of browsing would have left them.
void fillHistory(const QString &path)
{
    {
        HistoryStore store(path);
        store.visits();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO visits (address, title, visited) VALUES (?, ?, ?)"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < visitCount; ++i) {
        // Some pages far more often than others, over the last ninety days.
        const int page = int((qint64(i) * i) % pageCount);
        insert.addBindValue(pageAddress(page));
        insert.addBindValue(pageTitle(page));
        insert.addBindValue(now - qint64(i) * 90 * 86400000LL / visitCount);
        insert.exec();
    }
    db.commit();
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

void fillFavourites()
{
    QDir().mkpath(favourites::BookmarkFiles::favouritesFolder());
    for (int i = 0; i < favouriteCount; ++i) {
        favourites::BookmarkFiles::writeBookmark(
            favourites::BookmarkFiles::cleanTitle(
                QStringLiteral("收藏 %1 %2").arg(pageTitle(i * 7 % pageCount)).arg(i)),
            favourites::BookmarkFiles::refreshLine(pageAddress(i * 7)));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArrayView(argv[1]) == "--write") {
        fillHistory(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    QTemporaryDir folder;
    common::ApplicationFolder::setPathForTesting(folder.path());
    const QString path = folder.filePath("history.sqlite");
    fillHistory(path);
    fillFavourites();

    HistoryStore store(path);
    AddressSuggestions suggestions(store);
    QElapsedTimer timer;
    timer.start();
    suggestions.suggest(QStringLiteral("新"));
    const double firstKey = double(timer.nsecsElapsed()) / 1e6;

    // Each word typed a key at a time, every prefix asked as the field asks.
    const QStringList typedWords = {"新闻 | 第 12", "site42.exa", "天气", "收藏 音乐", "https://site7", "电影 | 第 99"};
    std::vector<double> perKey;
    double slowest = 0;
    for (const QString &word : typedWords) {
        for (qsizetype length = 1; length <= word.size(); ++length) {
            timer.restart();
            suggestions.suggest(word.left(length));
            perKey.push_back(double(timer.nsecsElapsed()) / 1e6);
            slowest = std::max(slowest, perKey.back());
        }
    }

    std::vector<double> windowTimes;
    for (int i = 0; i < 5; ++i) {
        browser::HistoryWindow window(store, [](const QString &) {});
        timer.restart();
        window.showAndRaise();
        QApplication::processEvents();
        window.list->viewport()->repaint();
        windowTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    std::printf("%d visits to %d pages, %d favourites.\n\n", visitCount, pageCount, favouriteCount);
    std::printf("| Figure | Median | Slowest | Target |\n|---|---|---|---|\n");
    std::printf("| Suggestions per key press, %zu presses (ms) | %.1f | %.1f | < 30 (median): %s |\n", perKey.size(),
                median(perKey), slowest, median(perKey) < 30 ? "met" : "missed");
    std::printf("| First key press, the favourites folder read (ms) | %.1f | | |\n", firstKey);
    std::printf("| History window's first screen, %zu runs (ms) | %.1f | %.1f | < 200: %s |\n", windowTimes.size(),
                median(windowTimes), *std::max_element(windowTimes.begin(), windowTimes.end()),
                median(windowTimes) < 200 ? "met" : "missed");
    return 0;
}
