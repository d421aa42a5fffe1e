#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace browser {

// The add-favourite dialog. One at a time: destroyed after a save, a cancel or a close, and made
// afresh with empty fields at its next use.
class Tianjia : public QWidget
{
    Q_OBJECT
public:
    // Makes the dialog, hidden, if there is none.
    static Tianjia *instance();
    static bool exists();

    // The fixed address that the refresh-line template holds in place of the real one.
    static const QString placeholderAddress;

    void prefill(const QString &title, const QString &address);

    QLabel *const Label1;
    QLineEdit *const Text1;
    QLabel *const Label2;
    QLineEdit *const Text2;
    QPushButton *const Command1;
    QPushButton *const Command2;
    QLineEdit *const Text3;

    ~Tianjia() override;

private:
    Tianjia();

    void save();

};

} // namespace browser
