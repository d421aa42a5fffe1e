// How long the settings panel's favourites import takes: a bookmark file as the other browsers
// export it, with 1,000 and 10,000 bookmarks in nested folders, read and written into an empty
// favourites folder; and the folder exported again. Then the sources an import must survive: 10,000
// bookmarks of one title, and 60 MB of bare <DT> lines, with the reading's peak memory.
//
//   lunvale-favimport
//
// Works in a temporary folder; prints a Markdown table.

#include "common/applicationfolder.h"
#include "favourites/favouritesexchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace Exchange = favourites::FavouritesExchange;

namespace {

// The median is the element at index repetitions / 2 of the sorted times. With 5 repetitions that
// is index 2, the third of five.
constexpr int repetitions = 5;

// Ten folders, each with a folder inside, the bookmarks spread over them; some titles repeat.
QByteArray exportedFile(int count)
{
    QByteArray out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                     "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
    // There are ten folders of two levels each, so each level holds count / 20 bookmarks. For
    // 1,000 that is 50 per level over 20 levels, exactly 1,000. A count that is not a multiple of
    // 20 would lose the remainder and fail the check in main.
    const int perFolder = count / 20;
    for (int folder = 0; folder < 10; ++folder) {
        out += "    <DT><H3>文件夹 " + QByteArray::number(folder) + "</H3>\n    <DL><p>\n";
        for (int inner = 0; inner < 2; ++inner) {
            // Bookmarks of inner 0 sit directly in the outer folder. Inner 1 opens the nested
            // folder first and closes it after its bookmarks.
            if (inner == 1) {
                out += "        <DT><H3>子文件夹</H3>\n        <DL><p>\n";
            }
            for (int i = 0; i < perFolder; ++i) {
                // n numbers the bookmarks 0 to count - 1 across all levels. Folder 3, inner 1,
                // perFolder 50 and i 4 give (3 * 2 + 1) * 50 + 4 = 354.
                const int n = (folder * 2 + inner) * perFolder + i;
                // Taking n modulo count / 2 gives each title number exactly twice. For count
                // 1,000, bookmarks 10 and 510 both read 第 10 页. The address carries an escaped
                // &amp; that the reader has to turn back into &.
                out += "        <DT><A HREF=\"https://www.example.com/page/" + QByteArray::number(n)
                    + "?a=1&amp;b=2\" ADD_DATE=\"1700000000\">新闻 | 第 " + QByteArray::number(n % (count / 2))
                    + " 页</A>\n";
            }
            if (inner == 1) {
                out += "        </DL><p>\n";
            }
        }
        out += "    </DL><p>\n";
    }
    out += "</DL><p>\n";
    return out;
}

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the peak over the
// whole life of the process, so a later row never reports less than an earlier one.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("Median of %d repetitions, each into an empty favourites folder.\n\n", repetitions);
    std::printf("| Bookmarks in the file | Import: read and written (ms) | Export (ms) |\n|---|---|---|\n");
    for (const int count : {1000, 10000}) {
        QList<double> imports;
        QList<double> exports;
        for (int run = 0; run < repetitions; ++run) {
            // Each run gets a new temporary folder with an empty 收藏 folder, so no import lands on
            // bookmarks left by the previous run.
            QTemporaryDir folder;
            common::ApplicationFolder::setPathForTesting(folder.path());
            QDir(folder.path()).mkdir(QStringLiteral("收藏"));
            const QString source = folder.filePath(QStringLiteral("bookmarks.html"));
            QFile file(source);
            if (!file.open(QIODevice::WriteOnly) || file.write(exportedFile(count)) < 0) {
                qFatal("cannot write %s", qPrintable(source));
            }
            file.close();
            QElapsedTimer timer;
            timer.start();
            // The timed span covers both reading the file and writing the bookmarks it yields.
            const Exchange::ImportReport report = Exchange::importBookmarks(Exchange::read({{}, {}, source}));
            imports << timer.nsecsElapsed() / 1e6;
            // Every bookmark in the file must come through, including those whose title repeats.
            if (report.imported != count) {
                qFatal("imported %d of %d", report.imported, count);
            }
            timer.start();
            Exchange::exportBookmarks(folder.filePath(QStringLiteral("exported.html")));
            exports << timer.nsecsElapsed() / 1e6;
        }
        // Sorting both lists lets the middle index below pick each median.
        std::sort(imports.begin(), imports.end());
        std::sort(exports.begin(), exports.end());
        std::printf("| %d | %.0f | %.0f |\n", count, imports.at(repetitions / 2), exports.at(repetitions / 2));
    }

    std::printf("\n| Source | Time (ms) | Peak memory of the process (MB) |\n|---|---|---|\n");
    {
        QTemporaryDir folder;
        common::ApplicationFolder::setPathForTesting(folder.path());
        QDir(folder.path()).mkdir(QStringLiteral("收藏"));
        // All 10,000 entries share one title and differ only in their address.
        QList<Exchange::Bookmark> bookmarks;
        for (int i = 0; i < 10000; ++i) {
            bookmarks.append({QStringLiteral("同名"), QStringLiteral("http://127.0.0.1/%1").arg(i)});
        }
        QElapsedTimer timer;
        timer.start();
        Exchange::importBookmarks(bookmarks);
        std::printf("| 10,000 bookmarks of one title, written | %.0f | %.0f |\n", timer.nsecsElapsed() / 1e6,
                    peakMegabytes());
    }
    {
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("bare.html"));
        QFile file(source);
        QByteArray lines = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(lines) < 0) {
            qFatal("cannot write %s", qPrintable(source));
        }
        // Each "<DT>\n" is 5 bytes, so the block is 5 MiB. The loop runs for 0, 5, … 55, which is
        // 12 times, giving 60 MiB.
        const QByteArray bare = QByteArray("<DT>\n").repeated(1024 * 1024);
        for (int megabytes = 0; megabytes < 60; megabytes += 5) {
            file.write(bare);
        }
        file.write("</DL><p>\n");
        file.close();
        QElapsedTimer timer;
        timer.start();
        // Only the reading is timed. found counts the bookmarks that read makes of lines with no
        // anchor in them.
        const qsizetype found = Exchange::read({{}, {}, source}).size();
        std::printf("| 60 MB of bare <DT> lines, read (%lld bookmarks) | %.0f | %.0f |\n",
                    static_cast<long long>(found), timer.nsecsElapsed() / 1e6, peakMegabytes());
    }
    return 0;
}
