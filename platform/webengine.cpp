#include "platform/webengine.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace platform {

QWebEngineProfile *WebEngine::profile()
{
    static QWebEngineProfile *shared = [] {
        auto *profile = new QWebEngineProfile(QStringLiteral("Default"), QCoreApplication::instance());
        QWebEngineSettings *settings = profile->settings();
        // A bookmark is a local page whose refresh line must reach the web address it saved...
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        // ...and in return a local page may not read the user's other local files.
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        return profile;
    }();
    return shared;
}

void WebEngine::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace platform
