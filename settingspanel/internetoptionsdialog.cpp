/*
 * Builds the settings panel that edits the browser's home page, search engine and page engine,
 * imports and exports favourites, and opens the data-clearing dialog. Settings are read once when
 * the panel is built and written only by save after OK; a failure there keeps the panel open. An
 * import runs on a worker thread behind a progress window, driven by a nested event loop, while an
 * export runs on the GUI thread under a wait cursor. File names come from the given chooser, or
 * from file dialogs when none is given; an empty name abandons the action.
 */
#include "settingspanel/internetoptionsdialog.h"

#include "common/errorpolicy.h"
#include "common/messagebox.h"
#include "favourites/favouritesexchange.h"
#include "platform/browsersettings.h"
#include "settingspanel/cleardatadialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <memory>

namespace settingspanel {

namespace BrowserSettings = platform::BrowserSettings;

namespace {

namespace Exchange = favourites::FavouritesExchange;

// Default chooser: saving asks for a destination, suggesting a file in the home folder; otherwise
// it asks for a file to open, starting in the home folder. Both offer HTML bookmark files or any
// file, and a cancelled dialog yields an empty string.
QString chooseWithDialog(QWidget *parent, bool saving)
{
    const QString filter = QStringLiteral("书签文件 (*.html *.htm);;所有文件 (*)");
    return saving ? QFileDialog::getSaveFileName(parent, QStringLiteral("导出收藏"),
                                                 QDir::home().filePath(QStringLiteral("收藏夹.html")), filter)
                  : QFileDialog::getOpenFileName(parent, QStringLiteral("导入书签文件"), QDir::homePath(), filter);
}

// The work may take a moment on a large source; the pointer says so.
class BusyCursor
{
public:
    // The wait cursor is pushed on construction and popped on destruction, so the pointer is
    // restored even when the export throws.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so each push is paired with exactly one pop.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Reads the source and imports its bookmarks on a thread of their own, so that the panel keeps
// answering; a window shows how far it got and offers to stop. What was written before stopping
// stays. Returns when the work is done; a failure of it is thrown here.
Exchange::ImportReport importWithProgress(QWidget *parent, const Exchange::Source &source)
{
    // A range of 0 to 0 shows a busy indicator until the worker reports a total.
    QProgressDialog progress(QStringLiteral("正在读取书签…"), QStringLiteral("取消"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("导入收藏"));
    progress.setWindowModality(Qt::WindowModal);
    // A short import shows no window at all.
    progress.setMinimumDuration(500);
    // Without auto-reset and auto-close, reaching the maximum neither resets nor hides the window;
    // it stays until progress.close below.
    progress.setAutoReset(false);
    progress.setAutoClose(false);

    // Shared with the worker: done and total are written by its callback and read by the timer,
    // and cancelled goes the other way; atomics keep these cross-thread reads and writes free of
    // data races.
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> cancelled{false};
    // report and failure are written only by the worker and read only after wait, so their reads
    // follow the thread's end.
    Exchange::ImportReport report;
    std::exception_ptr failure;
    // The lambda captures these locals by reference, which holds because this function waits for
    // the thread before returning.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            const QList<Exchange::Bookmark> bookmarks = Exchange::read(source);
            // The callback stores the count so far and the total, and returns false once cancel
            // has been pressed, telling the import whether to go on.
            report = Exchange::importBookmarks(bookmarks, [&](int count, int of) {
                done = count;
                total = of;
                return !cancelled;
            });
        } catch (...) {
            // The exception is kept instead of leaving the thread, and is rethrown on the calling
            // thread after the worker has ended.
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Connected before the worker starts, so its finished signal cannot be missed.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Cancel only raises the flag and relabels the window; the loop keeps running until the worker
    // returns.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        cancelled = true;
        progress.setLabelText(QStringLiteral("正在停止导入…"));
    });
    QTimer update;
    update.setInterval(50);
    QObject::connect(&update, &QTimer::timeout, &progress, [&] {
        // Updates begin once a total is known and stop after cancel, so the stopping label is not
        // overwritten. Example: done 120 of total 480 shows 120 / 480 with the bar a quarter full.
        if (total > 0 && !cancelled) {
            progress.setMaximum(total);
            progress.setLabelText(QStringLiteral("正在导入收藏：%1 / %2").arg(done.load()).arg(total.load()));
            progress.setValue(done);
        }
    });
    worker->start();
    update.start();
    // Runs repaints, the cancel button and timer ticks until the worker's finished signal quits
    // the loop.
    loop.exec();
    // Makes sure the thread has ended before its captured locals are read and then destroyed on
    // return.
    worker->wait();
    update.stop();
    progress.close();
    // A failure in reading or importing reaches the caller as an exception on this thread.
    if (failure) {
        std::rethrow_exception(failure);
    }
    return report;
}

} // namespace

// The home-page field starts from the stored value; an empty chooser is replaced by
// chooseWithDialog.
InternetOptionsDialog::InternetOptionsDialog(FileChooser chooseFile, QWidget *parent)
    : QDialog(parent)
    , m_homePage(new QLineEdit(BrowserSettings::homePage()))
    , m_useDefault(new QPushButton(QStringLiteral("使用默认页(&F)")))
    , m_useBlank(new QPushButton(QStringLiteral("使用空白页(&B)")))
    , m_searchEngine(new QComboBox)
    , m_pageEngine(new QComboBox)
    , m_importSource(new QComboBox)
    , m_importFavourites(new QPushButton(QStringLiteral("导入(&I)…")))
    , m_exportFavourites(new QPushButton(QStringLiteral("导出(&E)…")))
    , m_clearData(new QPushButton(QStringLiteral("清除浏览数据(&D)…")))
    , m_ok(new QPushButton(QStringLiteral("确定")))
    , m_cancel(new QPushButton(QStringLiteral("取消")))
    , m_chooseFile(chooseFile ? std::move(chooseFile) : FileChooser(chooseWithDialog))
{
    setWindowTitle(QStringLiteral("Internet 选项"));
    m_homePage->setObjectName(QStringLiteral("homePage"));
    // The placeholder shows while the field is empty, which is what 使用默认页 leaves and what the
    // label calls the default start page.
    m_homePage->setPlaceholderText(QStringLiteral("（默认起始页）"));

    auto *group = new QGroupBox(QStringLiteral("主页"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("若要更改主页，请在下面键入地址。留空则使用默认起始页。")));
    groupLayout->addWidget(m_homePage);
    auto *choices = new QHBoxLayout;
    choices->addStretch();
    choices->addWidget(m_useDefault);
    choices->addWidget(m_useBlank);
    groupLayout->addLayout(choices);

    using BrowserSettings::SearchEngine;
    auto *search = new QGroupBox(QStringLiteral("搜索"));
    auto *searchLayout = new QVBoxLayout(search);
    searchLayout->addWidget(new QLabel(QStringLiteral("在地址栏中输入的文字不是网址时，用以下搜索引擎搜索：")));
    m_searchEngine->setObjectName(QStringLiteral("searchEngine"));
    // Each item carries its enum value as data, and save reads that value back, so the order of
    // the items does not matter.
    m_searchEngine->addItem(QStringLiteral("百度"), int(SearchEngine::Baidu));
    m_searchEngine->addItem(QStringLiteral("必应"), int(SearchEngine::Bing));
    m_searchEngine->addItem(QStringLiteral("搜狗"), int(SearchEngine::Sogou));
    m_searchEngine->addItem(QStringLiteral("不搜索"), int(SearchEngine::None));
    // findData gives -1 for a stored value with no item, which leaves the box without a selection.
    m_searchEngine->setCurrentIndex(m_searchEngine->findData(int(BrowserSettings::searchEngine())));
    searchLayout->addWidget(m_searchEngine);

    using BrowserSettings::PageEngine;
    auto *engine = new QGroupBox(QStringLiteral("网页引擎"));
    auto *engineLayout = new QVBoxLayout(engine);
    engineLayout->addWidget(new QLabel(QStringLiteral("显示网页所用的引擎，下次启动浏览器时生效：")));
    m_pageEngine->setObjectName(QStringLiteral("pageEngine"));
    m_pageEngine->addItem(QStringLiteral("WebKit（持续获得安全更新，推荐）"), int(PageEngine::WebKit));
    m_pageEngine->addItem(QStringLiteral("Chromium 内核（Qt WebEngine 6.4，安全更新止于 2022 年 12 月）"),
                          int(PageEngine::Chromium));
    m_pageEngine->setCurrentIndex(m_pageEngine->findData(int(BrowserSettings::pageEngine())));
    engineLayout->addWidget(m_pageEngine);

    auto *favourites = new QGroupBox(QStringLiteral("收藏夹"));
    auto *favouritesLayout = new QVBoxLayout(favourites);
    favouritesLayout->addWidget(new QLabel(QStringLiteral("从其他浏览器或书签文件导入收藏，或把收藏导出为书签文件：")));
    m_importSource->setObjectName(QStringLiteral("importSource"));
    // Item 0 is the HTML-file entry and has no data; importChosenSource treats index 0 as asking
    // the chooser for a file.
    m_importSource->addItem(QStringLiteral("书签文件（HTML）…"));
    for (const Exchange::Source &profile : Exchange::profilesOnThisMachine()) {
        // Each profile found keeps its path as the item's data and its kind under UserRole + 1,
        // both read back by importChosenSource.
        m_importSource->addItem(profile.name, QVariant::fromValue(profile.path));
        m_importSource->setItemData(m_importSource->count() - 1, int(profile.kind), Qt::UserRole + 1);
    }
    auto *sourceLabel = new QLabel(QStringLiteral("导入来源(&S)："));
    sourceLabel->setBuddy(m_importSource);
    auto *favouriteChoices = new QHBoxLayout;
    favouriteChoices->addWidget(sourceLabel);
    favouriteChoices->addWidget(m_importSource, 1);
    favouriteChoices->addWidget(m_importFavourites);
    favouriteChoices->addWidget(m_exportFavourites);
    favouritesLayout->addLayout(favouriteChoices);
    // With auto-default off, Enter still presses OK while one of these buttons has focus.
    m_importFavourites->setAutoDefault(false);
    m_exportFavourites->setAutoDefault(false);

    auto *browsingData = new QGroupBox(QStringLiteral("浏览数据"));
    auto *browsingDataLayout = new QHBoxLayout(browsingData);
    browsingDataLayout->addWidget(new QLabel(QStringLiteral("删除浏览历史记录、Cookie、缓存和下载记录：")), 1);
    browsingDataLayout->addWidget(m_clearData);
    m_clearData->setAutoDefault(false);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(search);
    layout->addWidget(engine);
    layout->addWidget(favourites);
    layout->addWidget(browsingData);
    layout->addStretch();
    layout->addWidget(buttons);
    // Enter means OK. Only a button that already belongs to the dialog can be its default; before
    // that, the dialog would pick the first button after the home-page field, "使用默认页".
    m_ok->setDefault(true);
    resize(460, 540);

    // 使用默认页 empties the field; 使用空白页 fills in about:blank.
    connect(m_useDefault, &QPushButton::clicked, m_homePage, &QLineEdit::clear);
    connect(m_useBlank, &QPushButton::clicked, this, [this] { m_homePage->setText(QStringLiteral("about:blank")); });
    // OK does not accept directly; save accepts only after the settings were written.
    connect(m_ok, &QPushButton::clicked, this, &InternetOptionsDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_importFavourites, &QPushButton::clicked, this, &InternetOptionsDialog::importChosenSource);
    connect(m_exportFavourites, &QPushButton::clicked, this, &InternetOptionsDialog::exportToChosenFile);
    // open shows the clear-data dialog window-modal over this panel and returns at once; the
    // dialog deletes itself on close, so repeated clicks leave no dialogs behind.
    connect(m_clearData, &QPushButton::clicked, this, [this] {
        auto *dialog = new ClearDataDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

void InternetOptionsDialog::importChosenSource()
{
    Exchange::Source source;
    // A profile entry builds the source from its kind, display name and path; index 0 fills only
    // the path, from the chooser.
    if (m_importSource->currentIndex() > 0) {
        source = {Exchange::Source::Kind(m_importSource->currentData(Qt::UserRole + 1).toInt()),
                  m_importSource->currentText(), m_importSource->currentData().toString()};
    } else {
        source.path = m_chooseFile(this, false);
        // An empty name means the choice was cancelled: nothing is imported and no message is
        // shown.
        if (source.path.isEmpty()) {
            return;
        }
    }
    const QString title = QStringLiteral("导入收藏");
    // The import, including a failure rethrown from its worker thread, runs inside
    // ErrorPolicy::messageBox with this title and the stop icon; on success the report's text is
    // shown.
    common::ErrorPolicy::messageBox(title, common::MessageBox::Icon::Stop,
                                    [&] { common::MessageBox::show(importWithProgress(this, source).text(), title); });
}

void InternetOptionsDialog::exportToChosenFile()
{
    QString destination = m_chooseFile(this, true);
    if (destination.isEmpty()) {
        return;
    }
    // A name typed without an extension still makes a file that opens as a page.
    if (QFileInfo(destination).suffix().isEmpty()) {
        // Example: "收藏" becomes "收藏.html", and "收藏." becomes "收藏.html" rather than "收藏..html".
        destination += destination.endsWith(u'.') ? QStringLiteral("html") : QStringLiteral(".html");
    }
    const QString title = QStringLiteral("导出收藏");
    common::ErrorPolicy::messageBox(title, common::MessageBox::Icon::Stop, [&] {
        Exchange::ExportReport report;
        {
            // The inner scope ends the busy cursor before the message box, so the pointer is
            // normal while the user reads it.
            const BusyCursor busy;
            report = Exchange::exportBookmarks(destination);
        }
        QString text = QStringLiteral("已把 %1 个收藏导出到 %2。").arg(report.exported).arg(destination);
        // The extra line appears only when some files in the favourites folder were skipped.
        if (report.notBookmarks > 0) {
            text += QStringLiteral("\n收藏文件夹里有 %1 个文件不是收藏，没有导出。").arg(report.notBookmarks);
        }
        common::MessageBox::show(text, title);
    });
}

void InternetOptionsDialog::save()
{
    // All three settings are written inside one ErrorPolicy::messageBox call, and its bool result
    // decides whether the panel closes, so after a failure the user can correct the values and
    // press OK again.
    const bool saved
        = common::ErrorPolicy::messageBox(QStringLiteral("Internet 选项"), common::MessageBox::Icon::Stop, [this] {
              // Surrounding spaces are trimmed, so a field holding only spaces is saved empty.
              BrowserSettings::setHomePage(m_homePage->text().trimmed());
              BrowserSettings::setSearchEngine(BrowserSettings::SearchEngine(m_searchEngine->currentData().toInt()));
              BrowserSettings::setPageEngine(BrowserSettings::PageEngine(m_pageEngine->currentData().toInt()));
          });
    if (saved) {
        accept();
    }
}

} // namespace settingspanel
