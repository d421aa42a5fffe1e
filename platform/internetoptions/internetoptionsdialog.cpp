/*
 * Builds the settings panel's dialog, which has two parts. The first is a home-page field filled
 * from BrowserSettings, with buttons that clear it or set about:blank. The second is a
 * search-engine list whose items carry the BrowserSettings enum values as data. Nothing is written
 * while the user edits. OK calls save(), which writes both settings together, and Cancel rejects
 * without touching them.
 */
#include "platform/internetoptions/internetoptionsdialog.h"

#include "common/errorpolicy.h"
#include "platform/browsersettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

InternetOptionsDialog::InternetOptionsDialog(QWidget *parent)
    : QDialog(parent)
    , m_homePage(new QLineEdit(BrowserSettings::homePage()))
    , m_useDefault(new QPushButton(QStringLiteral("使用默认页(&F)")))
    , m_useBlank(new QPushButton(QStringLiteral("使用空白页(&B)")))
    , m_searchEngine(new QComboBox)
    , m_ok(new QPushButton(QStringLiteral("确定")))
    , m_cancel(new QPushButton(QStringLiteral("取消")))
{
    setWindowTitle(QStringLiteral("Internet 选项"));
    m_homePage->setObjectName(QStringLiteral("homePage"));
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
    // Each item stores its engine as an int in its data, so save() turns currentData() back into a
    // SearchEngine and never reads the display text.
    m_searchEngine->addItem(QStringLiteral("百度"), int(SearchEngine::Baidu));
    m_searchEngine->addItem(QStringLiteral("必应"), int(SearchEngine::Bing));
    m_searchEngine->addItem(QStringLiteral("搜狗"), int(SearchEngine::Sogou));
    m_searchEngine->addItem(QStringLiteral("不搜索"), int(SearchEngine::None));
    // Selects the item whose data matches the stored engine. findData gives -1 when none matches,
    // and index -1 leaves the list with nothing selected.
    m_searchEngine->setCurrentIndex(m_searchEngine->findData(int(BrowserSettings::searchEngine())));
    searchLayout->addWidget(m_searchEngine);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(search);
    layout->addStretch();
    layout->addWidget(buttons);
    // Enter means OK. Only a button that already belongs to the dialog can be its default; before
    // that, the dialog would pick the first button after the home-page field, "使用默认页".
    m_ok->setDefault(true);
    resize(460, 300);

    // An empty field stands for the default start page, as the label says, so this button only
    // needs to clear the text.
    connect(m_useDefault, &QPushButton::clicked, m_homePage, &QLineEdit::clear);
    connect(m_useBlank, &QPushButton::clicked, this, [this] { m_homePage->setText(QStringLiteral("about:blank")); });
    connect(m_ok, &QPushButton::clicked, this, &InternetOptionsDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void InternetOptionsDialog::save()
{
    // Both writes run inside the error policy's message box, titled like the window and shown with
    // a stop icon. Only a true result accepts the dialog, so a failed save leaves it open with the
    // user's entries intact.
    const bool saved
        = common::ErrorPolicy::messageBox(QStringLiteral("Internet 选项"), common::MessageBox::Icon::Stop, [this] {
              // Surrounding spaces are dropped, so a field holding only spaces is saved as empty,
              // which means the default start page.
              BrowserSettings::setHomePage(m_homePage->text().trimmed());
              BrowserSettings::setSearchEngine(BrowserSettings::SearchEngine(m_searchEngine->currentData().toInt()));
          });
    if (saved) {
        accept();
    }
}

} // namespace platform
