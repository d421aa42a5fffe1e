#pragma once

#include "platform/browserdata.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace settingspanel {

// Clears what the browser keeps: through the running browser, which has its data open, or from the
// browser's folders when none runs.
platform::ClearReport clearBrowsingData(platform::DataKinds kinds);

// "清除浏览数据": the user ticks what to clear. 清除 clears it and says what was done; the dialog
// closes once everything went, and stays open to try again after a failure.
class ClearDataDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ClearDataDialog(QWidget *parent = nullptr);

    QCheckBox *history() const { return m_history; }
    QCheckBox *siteData() const { return m_siteData; }
    QCheckBox *cache() const { return m_cache; }
    QCheckBox *downloads() const { return m_downloads; }
    QPushButton *clear() const { return m_clear; }
    QPushButton *cancel() const { return m_cancel; }

    platform::DataKinds chosen() const;

private:
    void clearChosen();

    QCheckBox *m_history;
    QCheckBox *m_siteData;
    QCheckBox *m_cache;
    QCheckBox *m_downloads;
    QPushButton *m_clear;
    QPushButton *m_cancel;
};

} // namespace settingspanel
