#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts a program from a command line written for the system the programs were made for, without a
// shell and without waiting. The command lines that name that system's own tools are mapped onto
// this system's counterparts, looked for beside the running program first, then on the search path;
// any other program is one of ours and is started only from beside the running program (or from
// the full path given), never found on the search path or in the current folder.
namespace ProcessStart {

enum class WindowState { Normal, Hidden };

// A failure to find or start the program is a failure with a description.
void start(const QString &commandLine, WindowState state);

// What start() would run: the program's path and its arguments, or a failure. The command line's
// words are split as QProcess::splitCommand() splits them: double quotes group words.
struct Launch
{
    QString program;
    QStringList arguments;
};
Launch resolve(const QString &commandLine);

// Hands a file or a folder, however its name is spelt, to the desktop's own program for it. A
// desktop without one is a failure.
void openWithDesktop(const QString &path);

// The name of the settings panel beside the browser.
QString internetOptionsProgram();

// Lets tests see what would start, without starting anything; a file or folder handed to the
// desktop comes as a launch without a program, its path the one argument. Empty restores real starts.
void setLauncherForTesting(std::function<void(const Launch &)> launcher);

} // namespace ProcessStart

} // namespace platform
