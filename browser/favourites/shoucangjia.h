#pragma once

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

// The favourites window. There is one, made hidden at its first use and never destroyed while the
// program runs, because it carries the program-wide count of browser windows.
class SHOUcangjia : public QWidget
{
    Q_OBJECT
public:
    static SHOUcangjia *instance();

    // For tests: drop the one instance so the next use starts afresh.
    static void resetForTesting();

    // A browser window's favourites button: list the favourites folder, offer that window's page
    // to the add dialog, and show this window.
    static void favouritesButton(platform::WebView *web);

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
    SHOUcangjia();

    void goTo();
    void add();
    void remove();
    QString listedPath() const;

};

} // namespace browser
