/*
 * Installs, once per process, an accessibility factory for two kinds of object. A PictureBox with
 * a tooltip becomes a pressable button named by that tooltip. The browser window lists as its
 * children only widgets that are not separate windows, menus or drawing-only pictures. Any other
 * class, and a picture without a tooltip, gets null from the factory, so Qt's own interface is
 * used.
 */
#include "browser/window/windowaccessibility.h"

#include "browser/controls/picturebox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>

namespace browser {

namespace {

// A picture with a tooltip is a button; one without only draws (a holder or a frame piece).
bool isButton(const PictureBox *picture)
{
    return !picture->toolTip().isEmpty();
}

class PictureButtonAccessible : public QAccessibleWidget
{
public:
    explicit PictureButtonAccessible(PictureBox *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name || kind == QAccessible::Description) {
            // Name and description both read the tooltip, so the button's spoken label follows a
            // later tooltip change.
            return widget()->toolTip();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action == pressAction()) {
            // The cast holds because the constructor only takes a PictureBox.
            static_cast<PictureBox *>(widget())->activate();
        }
    }
};

// The window's children as assistive technology should see them.
class BrowserWindowAccessible : public QAccessibleWidget
{
public:
    explicit BrowserWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    int childCount() const override { return int(exposed().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = exposed();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A null child looks up null, which exposed never holds, so the answer is -1.
        return int(exposed().indexOf(qobject_cast<QWidget *>(child ? child->object() : nullptr)));
    }

private:
    // The list is rebuilt at every call, so count, child and index agree only while the window's
    // children stay unchanged between calls.
    QList<QWidget *> exposed() const
    {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || child->isWindow() || qobject_cast<QMenu *>(child)) {
                continue;
            }
            if (auto *picture = qobject_cast<PictureBox *>(child); picture && !isButton(picture)) {
                continue;
            }
            children << child;
        }
        return children;
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    // The class name is matched with its namespace, as the meta-object reports it.
    if (className == QLatin1String("browser::PictureBox")) {
        auto *picture = static_cast<PictureBox *>(object);
        return isButton(picture) ? new PictureButtonAccessible(picture) : nullptr;
    }
    if (className == QLatin1String("browser::Form1")) {
        return new BrowserWindowAccessible(static_cast<QWidget *>(object));
    }
    return nullptr;
}

} // namespace

void installWindowAccessibility()
{
    // The static's initialiser runs only on the first call, so repeated calls install the factory
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

} // namespace browser
