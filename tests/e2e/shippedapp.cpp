/*
 * Copies the built application folder into a temporary one, then starts its programs from there
 * through UserProcesses, with that folder as their working directory.
 */
#include "shippedapp.h"

#include "support/foldercopy.h"

ShippedApp::ShippedApp()
{
    copyFolder(QStringLiteral(LUNVALE_APP_DIR), m_app.path());
}

QProcess *ShippedApp::start(const QString &program, const QStringList &arguments, qint64 fileSizeLimit)
{
    return m_user.start(m_app.filePath(program), arguments, m_app.path(), fileSizeLimit);
}
