#pragma once

#include "browser/windowprivacy.h"

#include <QObject>

class QLineEdit;
class QWidget;

namespace platform {
class ProgressBar;
class WebView;
} // namespace platform

namespace browser {

// Makes one window's progress bar, address field and title follow the pages its web view loads.
class PageTracker : public QObject
{
    Q_OBJECT
public:
    PageTracker(platform::WebView *web, platform::ProgressBar *bar, QLineEdit *address, QWidget *window,
                WindowPrivacy privacy = WindowPrivacy::normal);

    static QString titleFor(const QString &pageName, WindowPrivacy privacy = WindowPrivacy::normal);

    void progressChange(int progress, int progressMax);
    void downloadBegin();
    void downloadComplete();

private:
    // The user typed into the field since the page last set it, and the window's keyboard is still
    // there: the page must not take the edit away.
    bool userIsEditing() const;
    bool hasKeyboard() const;
    void showPageAddress();

    platform::WebView *m_web;
    platform::ProgressBar *m_bar;
    QLineEdit *m_address;
    QWidget *m_window;
    const WindowPrivacy m_privacy;
    // Until the first completed download the window keeps its designed title.
    bool m_completed = false;
    bool m_editedSincePageSetIt = false;
};

} // namespace browser
