#include "platform/webengine/webengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace platform::WebEngine {

namespace {

void askWhereToSave(QWebEngineDownloadRequest *download)
{
    // Nothing is written to disk unless the user chose where.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString suggested = QDir(folder).filePath(download->downloadFileName());
    const QString chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("另存为"), suggested);
    if (chosen.isEmpty()) {
        download->cancel();
        return;
    }
    download->setDownloadDirectory(QFileInfo(chosen).absolutePath());
    download->setDownloadFileName(QFileInfo(chosen).fileName());
    download->accept();
}

} // namespace

QWebEngineProfile *profile()
{
    static QWebEngineProfile *shared = [] {
        auto *profile = new QWebEngineProfile(QStringLiteral("Default"), QCoreApplication::instance());
        QWebEngineSettings *settings = profile->settings();
        // A bookmark is a local page whose refresh line must reach the web address it saved...
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        // ...and in return a local page may not read the user's other local files.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &askWhereToSave);
        return profile;
    }();
    return shared;
}

void prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace platform::WebEngine
