#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QUrl;

namespace browser {

// The zoom the user chose for each site, kept in a small file in the user's data folder so that it
// lasts from one run to the next. Only web sites (http, https) have one; a site without an entry
// is shown at 100 %. The file is read at the first question and written at once after each change.
class SiteZoom
{
public:
    // Whether changes reach the file: a private window's zoom starts from the sites' but lasts the run only.
    enum class Saving { toFile, never };

    explicit SiteZoom(QString path = defaultPath(), Saving saving = Saving::toFile);

    // The file under the user's data folder.
    static QString defaultPath();
    // The site an address belongs to, as the entries name it: empty for anything but a web page.
    static QString siteOf(const QUrl &address);

    // Another file from now on, read at the next question; what the old one held is not carried over.
    void setPath(const QString &path);
    QString path() const { return m_path; }

    // 1.0 when the site has no entry, also when the file is missing or damaged.
    qreal zoomFor(const QString &site);
    // Remembers the zoom for the site; 1.0 forgets the site's entry. Throws common::Failure when the
    // file cannot be written; the zoom is then remembered for this run only.
    void remember(const QString &site, qreal factor);

    // The zooms an entry may hold: those the zoom keys reach. Anything else in the file is skipped.
    static constexpr qreal smallest = 0.25;
    static constexpr qreal largest = 5.0;
    // Beyond this many sites the one changed longest ago goes, so the file stays small.
    static constexpr int mostSites = 1000;

private:
    void load();
    void save() const;

    QString m_path;
    Saving m_saving;
    bool m_loaded = false;
    // Oldest change first.
    QList<QPair<QString, qreal>> m_sites;
};

} // namespace browser
