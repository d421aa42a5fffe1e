#pragma once

#include "platform/web/webengine.h"

class QWebEngineProfile;

namespace platform {

// The engine over Qt WebEngine, with its one profile: persistent, or off the record.
class QtWebEngine : public WebEngine
{
    Q_OBJECT
public:
    explicit QtWebEngine(WebEngines::Profile profile = WebEngines::Profile::persistent, QObject *parent = nullptr);
    ~QtWebEngine() override;

    WebView *createView(QWidget *parent) override;
    void clearData(DataKinds kinds, std::function<void(const ClearReport &)> done) override;

    QWebEngineProfile *profile() const { return m_profile; }

    // Before the application object is made, and after it, before any window.
    static void prepareApplication();
    static void prepareWindows();
    // The engine's versions, for --version.
    static QString version();

private:
    QWebEngineProfile *m_profile;
};

} // namespace platform
