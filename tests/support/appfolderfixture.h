#pragma once

#include "browser/browser.h"
#include "common/messagebox.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

// A fresh application folder for one test, with every message box recorded and answered,
// and the program's end recorded instead of ending the test, and the browser that owns its windows.
// What the browser keeps in the user's data folder, such as each site's zoom, goes to a fresh folder too.
class AppFolderFixture
{
public:
    AppFolderFixture();
    ~AppFolderFixture();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes) const;
    void copyResource(const QString &resource, const QString &name) const;
    // The file with each site's zoom, in the test's own user data folder.
    QString siteZoomFile() const { return m_userData.filePath(QStringLiteral("sitezoom.json")); }
    // The list of downloads, in the same folder.
    QString downloadListFile() const { return m_userData.filePath(QStringLiteral("downloads.json")); }

    QList<common::MessageBox::Request> boxes;
    common::MessageBox::Answer answer = common::MessageBox::Answer::Ok;
    // Whether the answer ticks the box's check box, when it has one.
    bool tickCheckBox = false;
    int programEnds = 0;

    // The owner of the browser windows that a test opens; gone with the fixture.
    browser::Browser browser;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_userData;
};
