#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <future>

class QTimer;

namespace browser {

class Browser;
class PictureBox;

// The start-up splash: opens the first browser window, shows the user's picture above it and
// closes itself three seconds after it was made.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    // The first browser windows open the addresses given, or the home page when there are none.
    Form2(Browser &browser, const QStringList &addresses);

    // Makes the splash, runs its load step and shows it: how the program starts.
    static Form2 *start(Browser &browser, const QStringList &addresses = {});

    PictureBox *const Image1;
    QTimer *const Timer1;

private:
    void load();
    void tick();

    Browser &m_browser;
    const QStringList m_addresses;
    bool m_ticked = false;
    // True while the load step runs, which may wait in a message box past the tick.
    bool m_loading = false;
    // The user's picture, read on another thread while the browser window opens.
    std::future<QImage> m_userPicture;
};

} // namespace browser
