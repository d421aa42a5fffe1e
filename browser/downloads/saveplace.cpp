#include "browser/downloads/saveplace.h"

#include "browser/downloads/downloadswindow.h"
#include "common/applicationfolder.h"
#include "common/messagebox.h"
#include "platform/web/download.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace browser::SavePlace {

namespace {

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

} // namespace

bool isPartOfTheProgram(const QString &path)
{
    const QFileInfo file(path);
    if (QDir(file.absolutePath()).canonicalPath() != QDir(common::ApplicationFolder::path()).canonicalPath()) {
        return false;
    }
    const QString name = file.fileName();
    const QStringList kept{QStringLiteral("Vovu.zav"), QStringLiteral("Vovu.dll"), QStringLiteral("Vovu.exe")};
    return kept.contains(name, Qt::CaseInsensitive) || name.endsWith(QLatin1String(".so"), Qt::CaseInsensitive)
        || name.contains(QLatin1String(".so."), Qt::CaseInsensitive) || (file.isFile() && file.isExecutable());
}

void ask(platform::Download *download, const Chooser &chooser, DownloadsWindow &window)
{
    QString suggested = QDir(downloadFolder()).filePath(download->suggestedFileName());
    for (;;) {
        const QString chosen
            = chooser ? chooser(suggested) : QFileDialog::getSaveFileName(nullptr, QStringLiteral("另存为"), suggested);
        if (chosen.isEmpty()) {
            download->cancel();
            return;
        }
        if (!isPartOfTheProgram(chosen)) {
            download->accept(chosen);
            window.add(download);
            return;
        }
        common::MessageBox::show(
            QStringLiteral("不能把下载的文件保存为 %1：它是本程序的一部分。请换一个位置或文件名。").arg(chosen),
            QStringLiteral("错误"), common::MessageBox::Buttons::Ok, common::MessageBox::Icon::Stop);
        suggested = QDir(downloadFolder()).filePath(QFileInfo(chosen).fileName());
    }
}

} // namespace browser::SavePlace
