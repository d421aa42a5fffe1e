#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// What the user may clear of what the browser keeps about the pages he saw.
enum class DataKind {
    // The pages visited, and what the engine keeps of them (visited links).
    History = 0x1,
    // Cookies and what pages store for themselves: local and session storage, databases, service workers.
    SiteData = 0x2,
    // Pictures and files kept to show pages again sooner.
    Cache = 0x4,
    // The list of downloads.
    Downloads = 0x8,
};
Q_DECLARE_FLAGS(DataKinds, DataKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(DataKinds)

// How a clearing went: what could not be cleared and what the user should know besides (such as what
// is only cleared at the browser's next start), a sentence each. Nothing failed when failures is empty.
struct ClearReport
{
    QStringList failures;
    QStringList notes;

    void add(const ClearReport &other)
    {
        failures += other.failures;
        notes += other.notes;
    }
};

// Where the browser keeps the user's data and cache. The settings panel, a program of its own, finds
// them here too: they are named after the browser, whichever program asks.
namespace BrowserData {

// The browser program's name, as its main() sets it.
QString browserName();

// The browser's application data and cache folders, as QStandardPaths gives them to the browser.
// In test mode the browser runs inside each test program and goes by that program's name.
QString dataFolder();
QString cacheFolder();

// The browser's data, cache and settings folders are the user's alone: made so when missing, and
// tightened when an earlier version left them open to other users (the cookies, the history and the
// open addresses are in them). Their folders are 0700 and their files 0600, one level down; deeper,
// the folders above keep everyone else out.
void keepPrivate();

// Tests keep the browser's data in folders of their own; empty names reset.
void setFoldersForTesting(const QString &data, const QString &cache);

// Each engine's profile, under both the data and the cache folder.
inline const QString webKitFolder = QStringLiteral("webkit");
inline const QString qtWebEngineProfile = QStringLiteral("QtWebEngine/Default");
// What Qt WebEngine's pages store for themselves in its profile, which only goes while the engine
// has the profile closed.
QStringList qtWebEngineSiteStorage();

// The names of the kinds in a command to the browser, and back; nothing for a name not known.
QStringList names(DataKinds kinds);
std::optional<DataKinds> fromNames(const QStringList &names);

// What the kinds are called to the user, joined by "、".
QString describe(DataKinds kinds);

// Removes what the browser keeps of these kinds from its folders, for when no browser runs and no
// engine has them open.
ClearReport removeFiles(DataKinds kinds);

// Removes these paths, relative to the folder, with everything under them. A path is only reached
// through real folders: where a symbolic link stands on the way the path is left alone, and a link
// that is itself named is removed without touching what it points to. Missing paths are fine.
// Gives each path that could not be removed.
QStringList removeInside(const QString &folder, const QStringList &relativePaths);

} // namespace BrowserData

} // namespace platform
