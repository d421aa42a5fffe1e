#include "platform/processstart.h"

#include "common/applicationfolder.h"
#include "common/failure.h"
#include "platform/fileerror.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <unistd.h>

namespace platform::ProcessStart {

namespace {

std::function<void(const Launch &)> &testLauncher()
{
    static std::function<void(const Launch &)> launcher;
    return launcher;
}

bool sameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Our own programs come only from beside the running program, as the skin library does: one of
// the same name on the search path or in the current folder could be anybody's.
// A full path names its program and is taken as it is.
QString findOwnProgram(const QString &name)
{
    const QString beside = QFileInfo(name).isAbsolute() ? name : common::ApplicationFolder::separatorJoin(name);
    if (QFileInfo(beside).isAbsolute() && QFileInfo(beside).isFile() && QFileInfo(beside).isExecutable()) {
        return beside;
    }
    throw common::Failure(QStringLiteral("找不到程序“%1”").arg(name));
}

// The desktop's own tools: one put beside the program takes their place, else the search path's.
QString findSystemTool(const QString &name)
{
    const QString beside = common::ApplicationFolder::separatorJoin(name);
    if (QFileInfo(beside).isFile() && QFileInfo(beside).isExecutable()) {
        return beside;
    }
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty()) {
        return onPath;
    }
    throw common::Failure(QStringLiteral("找不到程序“%1”").arg(name));
}

} // namespace

QString internetOptionsProgram()
{
    return QStringLiteral("InternetOptions");
}

Launch resolve(const QString &commandLine)
{
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty()) {
        throw common::Failure(QStringLiteral("命令行为空"));
    }
    const QString program = words.first();
    const QStringList arguments = words.mid(1);

    // The system's Internet Options panel is a small program of ours beside the browser.
    if (sameName(program, "RunDll32.exe") && arguments.size() == 2
        && sameName(arguments.at(0), "shell32.dll,Control_RunDLL") && sameName(arguments.at(1), "inetcpl.cpl")) {
        return {findOwnProgram(internetOptionsProgram()), {}};
    }
    // "cmd.exe /c start ADDRESS" hands the address to the desktop's default browser.
    if (sameName(program, "cmd.exe") && arguments.size() == 3 && sameName(arguments.at(0), "/c")
        && sameName(arguments.at(1), "start")) {
        return {findSystemTool(QStringLiteral("xdg-open")), {arguments.at(2)}};
    }
    return {findOwnProgram(program), arguments};
}

namespace {
void run(const Launch &launch)
{
    if (testLauncher()) {
        testLauncher()(launch);
        return;
    }
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    // The started program shares the starter's current folder, as a started program does there.
    if (!process.startDetached()) {
        // The system's reason comes back in English only; the program file's state tells the cause.
        const int error = FileError::pathError(launch.program);
        const QString cause = error != 0 ? FileError::cause(error)
            : ::access(QFile::encodeName(launch.program).constData(), X_OK) != 0
            ? FileError::cause(errno)
            : QStringLiteral("这不是可以运行的程序");
        throw common::Failure(FileError::describe(QStringLiteral("启动程序"), launch.program, cause));
    }
}
} // namespace

void start(const QString &commandLine, WindowState)
{
    run(resolve(commandLine));
}

void openWithDesktop(const QString &path)
{
    if (testLauncher()) {
        testLauncher()({QString(), {path}});
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        throw common::Failure(
            FileError::describe(QStringLiteral("打开"), path, QStringLiteral("桌面没有可以打开它的程序")));
    }
}

void setLauncherForTesting(std::function<void(const Launch &)> launcher)
{
    testLauncher() = std::move(launcher);
}

} // namespace platform::ProcessStart
