#include "platform/progressbar.h"

#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {
constexpr int steps = 10000;
}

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

void ProgressBar::setAccessibleText(const QString &name)
{
    setAccessibleName(name);
    m_bar->setAccessibleName(name);
}

void ProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    // The bar is a control of its own: moves over it are not moves over the bare window behind it.
    event->accept();
}

void ProgressBar::redraw()
{
    const float span = m_max - m_min;
    const float fraction = span > 0 ? (m_value - m_min) / span : 0.0f;
    m_bar->setValue(static_cast<int>(std::clamp(fraction, 0.0f, 1.0f) * steps));
}

} // namespace platform
