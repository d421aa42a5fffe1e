#include "platform/web/qtwebengine/webengine.h"

#include "common/applicationfolder.h"
#include "common/messagebox.h"
#include "platform/web/qtwebengine/downloadswindow.h"
#include "platform/web/qtwebengine/scenegraphchoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace platform::WebEngine {

namespace {

SaveChooser &saveChooser()
{
    static SaveChooser chooser;
    return chooser;
}

QString chooseWhereToSave(const QString &suggested)
{
    if (saveChooser()) {
        return saveChooser()(suggested);
    }
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("另存为"), suggested);
}

// Where the save dialog starts: the user's download folder, made if missing, else the home folder;
// never the program's own folder, where a download could take the place of the programs.
QString downloadFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString applicationFolder = QDir(common::ApplicationFolder::path()).canonicalPath();
    if (!downloads.isEmpty() && QDir().mkpath(downloads) && QDir(downloads).canonicalPath() != applicationFolder) {
        return downloads;
    }
    return QDir::homePath();
}

// A program, a library or the current skin of the application folder, which a download may not replace.
bool isPartOfTheProgram(const QString &path)
{
    const QFileInfo file(path);
    if (QDir(file.absolutePath()).canonicalPath() != QDir(common::ApplicationFolder::path()).canonicalPath()) {
        return false;
    }
    const QString name = file.fileName();
    static const QStringList kept{QStringLiteral("Vovu.zav"), QStringLiteral("Vovu.dll"), QStringLiteral("Vovu.exe")};
    return kept.contains(name, Qt::CaseInsensitive) || name.endsWith(QLatin1String(".so"), Qt::CaseInsensitive)
        || name.contains(QLatin1String(".so."), Qt::CaseInsensitive) || (file.isFile() && file.isExecutable());
}

void askWhereToSave(QWebEngineDownloadRequest *download)
{
    // Nothing is written to disk unless the user chose where.
    QString suggested = QDir(downloadFolder()).filePath(download->downloadFileName());
    for (;;) {
        const QString chosen = chooseWhereToSave(suggested);
        if (chosen.isEmpty()) {
            download->cancel();
            return;
        }
        if (!isPartOfTheProgram(chosen)) {
            download->setDownloadDirectory(QFileInfo(chosen).absolutePath());
            download->setDownloadFileName(QFileInfo(chosen).fileName());
            download->accept();
            downloadsWindow()->add(download);
            return;
        }
        common::MessageBox::show(
            QStringLiteral("不能把下载的文件保存为 %1：它是本程序的一部分。请换一个位置或文件名。").arg(chosen),
            QStringLiteral("错误"), common::MessageBox::Buttons::Ok, common::MessageBox::Icon::Stop);
        suggested = QDir(downloadFolder()).filePath(QFileInfo(chosen).fileName());
    }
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
        // A failed load shows the browser's own short page in the product's language.
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        // A page may show a video or a game full screen, in answer to the user's own action.
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        // A page opens a window only in answer to the user's click or key; a script alone gets none.
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        profile->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh;q=0.9"));
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &askWhereToSave);
        return profile;
    }();
    return shared;
}

DownloadsWindow *downloadsWindow()
{
    static QPointer<DownloadsWindow> window;
    if (!window) {
        window = new DownloadsWindow;
    }
    return window;
}

void setSaveChooserForTesting(SaveChooser chooser)
{
    saveChooser() = std::move(chooser);
}

void prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SceneGraphChoice::beforeApplication();
}

} // namespace platform::WebEngine
