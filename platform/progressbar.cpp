/*
 * Wraps a QProgressBar so it can take a floating-point range. setMax and setValue store their
 * numbers, and redraw maps the clamped fraction (value − min) / span onto the inner bar's fixed
 * integer range. An accessibility factory, installed on first construction, presents the widget as
 * one childless progress bar. Its value is the same fraction, given as a percentage.
 */
#include "platform/progressbar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {
// Integer resolution of the inner bar. For example, a value of 37.5 with a max of 100 becomes 3750
// of 10000 steps.
constexpr int steps = 10000;

// Read as one progress bar with the loading's fraction, not as a box holding the bar that draws it.
class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressBarAccessible(ProgressBar *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    // Reporting no children keeps the inner QProgressBar from showing up as a second control.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Adds only the value interface; every other interface request goes to the widget's normal
        // handling.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override
    {
        const auto *bar = static_cast<const ProgressBar *>(widget());
        const float span = bar->Max() - bar->Min();
        // Computed from the widget's own float numbers, not the inner bar's steps. A value of 150
        // with a max of 100 reads as 100, and a max of 0 or below reads as 0.
        return span > 0 ? std::clamp((bar->Value() - bar->Min()) / span, 0.0f, 1.0f) * 100.0 : 0.0;
    }
    // Assistive tools cannot move the bar; setting the value is ignored.
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    // Qt calls the factory with each object's class name; returning null leaves every other class
    // to Qt's default interfaces.
    return className == QLatin1String("platform::ProgressBar")
        ? new ProgressBarAccessible(static_cast<ProgressBar *>(object))
        : nullptr;
}
} // namespace

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QProgressBar(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    m_bar->setRange(0, steps);
    m_bar->setTextVisible(false);
    m_bar->setFocusPolicy(Qt::NoFocus);
    // A static local is initialised only once, so the factory is installed once per process
    // however many bars are built.
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)accessibilityInstalled;
    redraw();
}

void ProgressBar::setMax(float max)
{
    m_max = max;
    redraw();
}

void ProgressBar::setValue(float value)
{
    m_value = value;
    redraw();
}

void ProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    // The bar is a control of its own: moves over it are not moves over the bare window behind it.
    event->accept();
}

void ProgressBar::redraw()
{
    const float span = m_max - m_min;
    // A span of zero or less would divide by zero or invert the bar, so the bar shows empty
    // instead.
    const float fraction = span > 0 ? (m_value - m_min) / span : 0.0f;
    // Clamping keeps a value past the maximum at 10000 steps (full) and a value below the minimum
    // at 0.
    m_bar->setValue(static_cast<int>(std::clamp(fraction, 0.0f, 1.0f) * steps));
}

} // namespace platform
