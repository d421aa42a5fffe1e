#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {

// The panel that edits the system's browser settings: the home page that web views open.
class InternetOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InternetOptionsDialog(QWidget *parent = nullptr);

    QLineEdit *homePage() const { return m_homePage; }
    QPushButton *useDefault() const { return m_useDefault; }
    QPushButton *useBlank() const { return m_useBlank; }
    QComboBox *searchEngine() const { return m_searchEngine; }
    QPushButton *ok() const { return m_ok; }
    QPushButton *cancel() const { return m_cancel; }

private:
    void save();

    QLineEdit *m_homePage;
    QPushButton *m_useDefault;
    QPushButton *m_useBlank;
    QComboBox *m_searchEngine;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace platform
