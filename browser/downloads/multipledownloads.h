#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <optional>

namespace platform {
class WebView;
} // namespace platform

namespace browser {

// A page may ask for one download on its own; before its second the user is asked whether the page
// may download several files, once for as long as the page is shown. Without this a page could open
// the save dialog again and again without end.
class MultipleDownloads
{
public:
    // Whether a download the page of this view asked for may go on to the save dialog.
    bool mayStart(platform::WebView *view);

private:
    struct Page
    {
        QPointer<platform::WebView> view;
        QString address;
        int asked = 0;
        std::optional<bool> allowed;
    };
    QHash<const platform::WebView *, Page> m_pages;
};

} // namespace browser
