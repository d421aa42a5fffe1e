#include "zavskin/zavskin.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>

#include <cstring>

namespace zavskin {

namespace {

QColor mix(const QColor &a, const QColor &b, double towardsB)
{
    const auto blend = [towardsB](int x, int y) { return int(x + (y - x) * towardsB + 0.5); };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()));
}

} // namespace

QPalette makePalette(const Skin &skin)
{
    const auto given = [&skin](QPalette::ColorRole role, const QColor &otherwise) {
        const auto it = skin.colours.find(role);
        return it != skin.colours.end() ? it->second : otherwise;
    };
    const QColor window = given(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    const QColor button = given(QPalette::Button, window);
    const QColor base = given(QPalette::Base, Qt::white);
    const QColor text = given(QPalette::Text, Qt::black);
    const QColor windowText = given(QPalette::WindowText, text);
    const QColor buttonText = given(QPalette::ButtonText, windowText);
    const QColor highlight = given(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    const QColor link = given(QPalette::Link, highlight);

    // This constructor derives the bevel shades (light, mid, dark, shadow) from the button colour.
    QPalette palette(button, window);
    const auto set = [&palette](QPalette::ColorRole role, const QColor &colour) { palette.setColor(role, colour); };
    set(QPalette::Window, window);
    set(QPalette::WindowText, windowText);
    set(QPalette::Base, base);
    set(QPalette::AlternateBase, given(QPalette::AlternateBase, mix(base, window, 0.5)));
    set(QPalette::Text, text);
    set(QPalette::Button, button);
    set(QPalette::ButtonText, buttonText);
    set(QPalette::Highlight, highlight);
    set(QPalette::HighlightedText, given(QPalette::HighlightedText, base));
    set(QPalette::ToolTipBase, given(QPalette::ToolTipBase, base));
    set(QPalette::ToolTipText, given(QPalette::ToolTipText, text));
    set(QPalette::Link, link);
    set(QPalette::LinkVisited, given(QPalette::LinkVisited, mix(link, text, 0.35)));
    set(QPalette::PlaceholderText, given(QPalette::PlaceholderText, mix(text, base, 0.5)));
    set(QPalette::BrightText, given(QPalette::BrightText, window.lightness() < 128 ? Qt::white : Qt::black));

    const auto disabled = [&palette](QPalette::ColorRole role, const QColor &colour) {
        palette.setColor(QPalette::Disabled, role, colour);
    };
    disabled(QPalette::WindowText, mix(windowText, window, 0.55));
    disabled(QPalette::Text, mix(text, base, 0.55));
    disabled(QPalette::ButtonText, mix(buttonText, button, 0.55));
    disabled(QPalette::Base, window);
    disabled(QPalette::Highlight, mix(highlight, window, 0.5));
    return palette;
}

Status apply(const Skin &skin)
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application) {
        return Status::NoApplication;
    }
    if (QThread::currentThread() != application->thread()) {
        return Status::WrongThread;
    }
    const QPalette palette = makePalette(skin);

    // Some platform styles draw from their own theme and ignore parts of the palette; Fusion draws
    // from the palette alone. Set once, so a style the program chose later is not overridden.
    static bool styleChosen = false;
    if (!styleChosen) {
        styleChosen = true;
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
            if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
                QApplication::setStyle(fusion);
            }
        }
    }
    // Every new browser window attaches the current skin. When it is the one in effect, nothing is
    // set again: setting the rules anew repolishes every widget of every open window, so each window
    // would cost more than the last. New widgets take the application's look when they are polished.
    if (QApplication::palette() == palette && application->styleSheet() == skin.style) {
        return Status::Ok;
    }
    // The palette first: widgets the style rules reach take their colours from it when polished.
    QApplication::setPalette(palette);
    // Replacing rules in place repolishes every widget, and that loses the font families a widget
    // inherits (they fall back to the default font). Clearing first unpolishes them whole.
    if (!application->styleSheet().isEmpty()) {
        application->setStyleSheet(QString());
    }
    application->setStyleSheet(skin.style);
    return Status::Ok;
}

int attach(const char *skinFile, const char *reserved) noexcept
{
    try {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            return int(Status::NoApplication);
        }
        if (reserved && *reserved) {
            return int(Status::BadArgument);
        }
        if (!skinFile) {
            return int(Status::BadArgument);
        }
        // No path is this long; a missing terminator is stopped here rather than decoded at length.
        const size_t length = strnlen(skinFile, size_t(maxPathBytes) + 1);
        if (length == 0 || length > size_t(maxPathBytes)) {
            return int(Status::BadArgument);
        }
        const Parsed parsed = readFile(QString::fromLocal8Bit(skinFile, qsizetype(length)));
        if (!parsed.ok()) {
            return int(parsed.status);
        }
        return int(apply(parsed.skin));
    } catch (...) {
        return int(Status::Internal);
    }
}

} // namespace zavskin
