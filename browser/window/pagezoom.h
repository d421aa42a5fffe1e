#pragma once

#include <QLabel>
#include <QString>

#include <optional>

class QLineEdit;

namespace platform {
class WebView;
} // namespace platform

namespace browser {

class SiteZoom;

// The zoom of one window's page: the zoom keys change it, each site's own is remembered and put back
// when a page of that site comes, and while it is not 100 % a badge at the right inside the address
// field shows it, where it moves no control; a click on the badge goes back to 100 %.
class PageZoom : public QLabel
{
    Q_OBJECT
public:
    PageZoom(QLineEdit *field, platform::WebView *web, SiteZoom &sites);

    void zoomIn();
    void zoomOut();
    // Back to 100 %, and the site's entry is forgotten.
    void reset();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void set(qreal factor);
    void pageCommitted();
    void showZoom();

    QLineEdit *m_field;
    platform::WebView *m_web;
    SiteZoom &m_sites;
    // The site whose zoom the page was last given; none before the first page.
    std::optional<QString> m_site;
    // A file that cannot be written is told once, not at every key.
    bool m_toldFailure = false;
};

} // namespace browser
