#include "browser/downloads/saveplace.h"

#include "browser/downloads/downloadswindow.h"
#include "common/applicationfolder.h"
#include "common/messagebox.h"
#include "platform/web/download.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>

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

bool isInTheApplicationFolder(const QString &path)
{
    const QString applicationFolder = QDir(common::ApplicationFolder::path()).canonicalPath();
    // The nearest folder that exists stands for the path: a link there counts where it leads.
    QFileInfo place(QFileInfo(path).absolutePath());
    while (!place.exists() && !place.isRoot()) {
        place = QFileInfo(place.absolutePath());
    }
    const QString folder = place.canonicalFilePath();
    return folder == applicationFolder || folder.startsWith(applicationFolder + QLatin1Char('/'));
}

QString offeredFileName(const QString &suggested)
{
    QString name = suggested;
    // Bytes of a GBK name the engine read one to a character: read them as GBK when they make sense so.
    const bool allBytes = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() <= 0xff; });
    if (allBytes && std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() >= 0x80; })) {
        QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
        const QString decoded = gbk.decode(name.toLatin1());
        if (!gbk.hasError() && !decoded.contains(QChar::ReplacementCharacter)) {
            name = decoded;
        }
    }
    // A right-to-left mark can make "exe.txt" read as "txt.exe"; invisible characters hide the rest.
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Format || c.category() == QChar::Other_Control; });
    constexpr qsizetype longestName = 255;
    if (name.toUtf8().size() > longestName) {
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
        QString stem = name.left(name.size() - extension.size());
        while (!stem.isEmpty() && (stem + extension).toUtf8().size() > longestName) {
            stem.chop(stem.back().isLowSurrogate() && stem.size() > 1 ? 2 : 1);
        }
        name = stem + extension;
    }
    return name.isEmpty() ? QStringLiteral("下载") : name;
}

void ask(platform::Download *download, const Chooser &chooser, DownloadsWindow &window,
         DownloadsWindow::Keeping keeping)
{
    QString suggested = QDir(downloadFolder()).filePath(offeredFileName(download->suggestedFileName()));
    for (;;) {
        const QString chosen
            = chooser ? chooser(suggested) : QFileDialog::getSaveFileName(nullptr, QStringLiteral("另存为"), suggested);
        if (chosen.isEmpty()) {
            download->cancel();
            return;
        }
        if (!isInTheApplicationFolder(chosen)) {
            download->accept(chosen);
            window.add(download, keeping);
            return;
        }
        common::MessageBox::show(
            QStringLiteral("不能把下载的文件保存为 %1：程序文件夹中的文件是本程序的一部分。请换一个位置。").arg(chosen),
            QStringLiteral("错误"), common::MessageBox::Buttons::Ok, common::MessageBox::Icon::Stop);
        suggested = QDir(downloadFolder()).filePath(QFileInfo(chosen).fileName());
    }
}

} // namespace browser::SavePlace
