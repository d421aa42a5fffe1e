/*
 * Points the application folder at a temporary one, replaces message boxes and the program's end
 * with recorders, and points the browser's zoom and download files into a second temporary folder.
 * The destructor removes these hooks again.
 */
#include "appfolderfixture.h"

#include "common/applicationfolder.h"
#include "common/programend.h"

#include <QFile>

AppFolderFixture::AppFolderFixture()
{
    common::ApplicationFolder::setPathForTesting(m_dir.path());
    common::MessageBox::setResponderForTesting([this](const common::MessageBox::Request &request) {
        boxes.append(request);
        // The recorded copy drops the pointer to the caller's check box flag; that flag still
        // receives tickCheckBox below.
        boxes.last().checked = nullptr;
        if (request.checked) {
            *request.checked = tickCheckBox;
        }
        // Every box gets the same answer, the one set on the fixture at the time it is shown.
        return answer;
    });
    // Each end is counted, and its exit code is ignored.
    common::ProgramEnd::setHandlerForTesting([this](int) { ++programEnds; });
    browser.siteZoom().setPath(siteZoomFile());
    browser.setDownloadListFile(downloadListFile());
}

AppFolderFixture::~AppFolderFixture()
{
    common::ApplicationFolder::setPathForTesting(QString());
    common::MessageBox::setResponderForTesting({});
    common::ProgramEnd::setHandlerForTesting({});
}

void AppFolderFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_dir.filePath(name));
    // A short write ends the test, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write fixture file %s", qPrintable(file.fileName()));
    }
}

void AppFolderFixture::copyResource(const QString &resource, const QString &name) const
{
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
        qFatal("missing resource %s", qPrintable(resource));
    }
    writeFile(name, source.readAll());
}
