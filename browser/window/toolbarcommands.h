#pragma once

#include <QObject>

#include <functional>

class QMenu;
class QWidget;

namespace platform {
class WebView;
}

namespace browser {

struct ToolbarControls;

// The click commands of one window's page buttons and its two popup menus.
class ToolbarCommands : public QObject
{
    Q_OBJECT
public:
    ToolbarCommands(const ToolbarControls &controls, platform::WebView *web, QWidget *window);
    ~ToolbarCommands() override;

    // The page buttons' commands, also run from the keyboard.
    void back();
    void forward();
    void refresh();
    void stop();
    void home();

    static QString aboutText();
    static QString splashPictureHint();

    static const QString internetOptionsCommand;
    static const QString skinChangerCommand;

    QMenu *const More1;
    QMenu *const Velto;

private:
    // The command's step after the one that sends the keyboard into the page it opens.
    void navigate(const std::function<void()> &command);
    void addItem(QMenu *menu, const char *name, const QString &caption, void (ToolbarCommands::*handler)());
    void popUp(QMenu *menu);

    void Wodezuiai();
    void SHEzhi();
    void Guanyu();
    void pf();
    void Ybug();
    void Toupiao();
    void Veltobbs();

    platform::WebView *m_web;
};

} // namespace browser
