#pragma once

#include <QWidget>

class QProgressBar;

namespace platform {

// A progress bar whose range and position are floating-point numbers, as the page tracking sets them.
// A maximum below the current position is accepted; the bar then shows itself full.
class ProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    float Min() const { return m_min; }
    float Max() const { return m_max; }
    float Value() const { return m_value; }

    void setMax(float max);
    void setValue(float value);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void redraw();

    QProgressBar *m_bar = nullptr;
    // Stays 0: only the maximum and the position are ever set.
    const float m_min = 0;
    float m_max = 100;
    float m_value = 0;
};

} // namespace platform
