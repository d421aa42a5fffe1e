#pragma once

#include <QWidget>

class QLineEdit;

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

    QLineEdit *const cks;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    SHOUcangjia();
};

} // namespace browser
