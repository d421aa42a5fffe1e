#pragma once

#include <QFileSystemWatcher>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace common {
class FileList;
}
namespace platform {
class WebView;
}

namespace browser {

class Browser;
class Tianjia;

// The favourites window. The browser has one, made hidden at its first use and never destroyed while
// the program runs, because it carries the program-wide count of browser windows. It owns the
// add-favourite dialog, which comes and goes.
class SHOUcangjia : public QWidget
{
    Q_OBJECT
public:
    explicit SHOUcangjia(Browser &browser);
    ~SHOUcangjia() override;

    // A browser window's favourites button: list the favourites folder, offer that window's page
    // to the add dialog, and show this window.
    void favouritesButton(platform::WebView *web);

    // The add dialog, made hidden with empty fields when there is none.
    Tianjia *addDialog();
    // The add dialog if there is one now, else null.
    Tianjia *existingAddDialog() const;

    // The add dialog filled from this page as the favourites button fills it, and shown.
    void showAddDialogFor(platform::WebView *web);

    // Re-reads the listed folder, so files added or removed since show.
    void refreshList();

    common::FileList *const File1;
    QPushButton *const Command1;
    QPushButton *const Command2;
    QPushButton *const Command3;
    QLineEdit *const cks;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The add dialog, made if need be, filled with this page's cleaned title and its address.
    Tianjia *prefillAddDialog(platform::WebView *web);
    void goTo();
    void add();
    void remove();
    QString listedPath() const;

    Browser &m_browser;
    QPointer<Tianjia> m_addDialog;
    // Bookmarks added by another program, such as the settings panel's import, show at once.
    QFileSystemWatcher m_folderWatcher;
};

} // namespace browser
