/*
 * Clears chosen kinds of browsing data and offers a dialog to pick them. clearBrowsingData first
 * asks a running browser of the application folder to do the clearing, since that browser holds
 * the data open; only when none runs does it remove the files itself. ClearDataDialog recomputes
 * the chosen set on every toggle to enable or disable 清除. clearChosen locks the dialog while the
 * request runs, then shows failures and notes in a message box, and accepts only when the report
 * has no failures.
 */
#include "settingspanel/cleardatadialog.h"

#include "common/applicationfolder.h"
#include "common/messagebox.h"
#include "platform/instance/runninginstance.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace settingspanel {

using platform::DataKind;
using platform::DataKinds;
namespace BrowserData = platform::BrowserData;

platform::ClearReport clearBrowsingData(DataKinds kinds)
{
    // The browser of this application folder, as a second start of it finds it.
    platform::RunningInstance browser(common::ApplicationFolder::path());
    // The request carries the kinds as names; the answer's status selects one of the three
    // outcomes below.
    const platform::RunningInstance::Answer answer
        = browser.ask(QStringLiteral("clear-data"), BrowserData::names(kinds));
    switch (answer.status) {
    case platform::RunningInstance::Answer::Status::NotRunning:
        // No browser holds the data open, so the files are removed here directly.
        return BrowserData::removeFiles(kinds);
    case platform::RunningInstance::Answer::Status::Unanswered:
        // A browser runs but gave no reply: the report carries one failure asking the user to
        // close the browser and try again, and no notes.
        return {{QStringLiteral("正在运行的浏览器没有回应，浏览数据没有清除。请关闭浏览器后再试。")}, {}};
    case platform::RunningInstance::Answer::Status::Answered:
        break;
    }
    // The browser's own failures and notes become the report; the dialog treats an empty failure
    // list as success.
    return {answer.failures, answer.notes};
}

ClearDataDialog::ClearDataDialog(QWidget *parent)
    : QDialog(parent)
    , m_history(new QCheckBox(QStringLiteral("浏览历史记录")))
    , m_siteData(new QCheckBox(QStringLiteral("Cookie 和其他网站数据")))
    , m_cache(new QCheckBox(QStringLiteral("缓存的图片和文件")))
    , m_downloads(new QCheckBox(QStringLiteral("下载记录")))
    , m_clear(new QPushButton(QStringLiteral("清除")))
    , m_cancel(new QPushButton(QStringLiteral("取消")))
{
    setWindowTitle(QStringLiteral("清除浏览数据"));
    // History, site data and cache start ticked and downloads unticked, so 清除 starts enabled.
    m_history->setChecked(true);
    m_siteData->setChecked(true);
    m_cache->setChecked(true);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(m_clear, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择要清除的内容：")));
    for (QCheckBox *box : {m_history, m_siteData, m_cache, m_downloads}) {
        layout->addWidget(box);
        // Each toggle recomputes the whole set, so an empty choice disables 清除 and ticking any box
        // enables it again.
        connect(box, &QCheckBox::toggled, this, [this] { m_clear->setEnabled(chosen()); });
    }
    layout->addStretch();
    layout->addWidget(buttons);
    m_clear->setDefault(true);

    connect(m_clear, &QPushButton::clicked, this, &ClearDataDialog::clearChosen);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

DataKinds ClearDataDialog::chosen() const
{
    DataKinds kinds;
    kinds.setFlag(DataKind::History, m_history->isChecked());
    kinds.setFlag(DataKind::SiteData, m_siteData->isChecked());
    kinds.setFlag(DataKind::Cache, m_cache->isChecked());
    kinds.setFlag(DataKind::Downloads, m_downloads->isChecked());
    return kinds;
}

void ClearDataDialog::clearChosen()
{
    const DataKinds kinds = chosen();
    // The running browser may take a moment; meanwhile nothing here can be pressed twice.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const platform::ClearReport report = clearBrowsingData(kinds);
    // Cursor and enabled state come back before any message box, so the dialog is usable again if
    // it stays open after a failure.
    QApplication::restoreOverrideCursor();
    setEnabled(true);

    const QString title = windowTitle();
    // Any failure skips accept, leaving the dialog open for another try; the message lists
    // failures first, then notes.
    if (!report.failures.isEmpty()) {
        QStringList text{QStringLiteral("没有全部清除：")};
        text += report.failures;
        text += report.notes;
        common::MessageBox::show(text.join(u'\n'), title, common::MessageBox::Buttons::Ok,
                                 common::MessageBox::Icon::Stop);
        return;
    }
    // Success names the cleared kinds, adds any notes, and closes the dialog.
    QStringList text{QStringLiteral("已清除：%1。").arg(BrowserData::describe(kinds))};
    text += report.notes;
    common::MessageBox::show(text.join(u'\n'), title);
    accept();
}

} // namespace settingspanel
