#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace settingspanel {

// The panel that edits the system's browser settings: the home page that web views open, the
// search engine, the favourites brought in from other browsers or taken out to them, and what the
// browser keeps of the pages seen.
class InternetOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // Asks for a file to read (saving false) or to write; an empty name means the user cancelled.
    using FileChooser = std::function<QString(QWidget *parent, bool saving)>;

    // Without a chooser, the files come from the file dialogs; tests choose them without a person.
    explicit InternetOptionsDialog(FileChooser chooseFile = {}, QWidget *parent = nullptr);

    QLineEdit *homePage() const { return m_homePage; }
    QPushButton *useDefault() const { return m_useDefault; }
    QPushButton *useBlank() const { return m_useBlank; }
    QComboBox *searchEngine() const { return m_searchEngine; }
    QComboBox *pageEngine() const { return m_pageEngine; }
    QComboBox *importSource() const { return m_importSource; }
    QPushButton *importFavourites() const { return m_importFavourites; }
    QPushButton *exportFavourites() const { return m_exportFavourites; }
    // Opens the "清除浏览数据" dialog over the panel, without waiting for it.
    QPushButton *clearData() const { return m_clearData; }
    QPushButton *ok() const { return m_ok; }
    QPushButton *cancel() const { return m_cancel; }

private:
    void save();
    void importChosenSource();
    void exportToChosenFile();

    QLineEdit *m_homePage;
    QPushButton *m_useDefault;
    QPushButton *m_useBlank;
    QComboBox *m_searchEngine;
    QComboBox *m_pageEngine;
    QComboBox *m_importSource;
    QPushButton *m_importFavourites;
    QPushButton *m_exportFavourites;
    QPushButton *m_clearData;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    const FileChooser m_chooseFile;
};

} // namespace settingspanel
