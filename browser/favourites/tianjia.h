#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace browser {

// The add-favourite dialog. The favourites window keeps at most one: it is destroyed after a save,
// a cancel or a close, and made afresh with empty fields at its next use.
class Tianjia : public QWidget
{
    Q_OBJECT
public:
    // Made hidden; a save calls back so that the favourites list shows the new file.
    explicit Tianjia(std::function<void()> refreshFavouritesList);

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

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void save();
    bool replaceConfirmed(const QString &title);

    std::function<void()> m_refreshFavouritesList;
};

} // namespace browser
