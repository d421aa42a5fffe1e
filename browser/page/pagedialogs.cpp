/*
 * Builds the browser's modal dialogs for pages: script messages through common::MessageBox, the
 * prompt through a QInputDialog, and the certificate and sign-in questions as small QDialogs. A
 * Limit, one per window, goes with every script dialog. blocked checks the site before any box
 * shows, offersBlock decides whether the box carries the block checkbox, and closed records that a
 * dialog was seen and whether the block was chosen. Sites are compared by scheme, host and port,
 * so all pages of one site share a block.
 */
#include "browser/page/pagedialogs.h"

#include "common/messagebox.h"
#include "common/pagetext.h"
#include "platform/web/pagerequests.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace browser::PageDialogs {

namespace {

// Who is speaking: a page may not pass its words off as the browser's own.
QString titleFrom(const QUrl &origin)
{
    // A page whose origin has no host gets the general title.
    const QString host = origin.host();
    return host.isEmpty() ? QStringLiteral("网页消息") : QStringLiteral("来自 %1 的网页消息").arg(host);
}

const QString blockText = QStringLiteral("阻止此页面再显示对话框");

common::MessageBox::Answer ask(QWidget *parent, const QUrl &origin, const QString &message,
                               common::MessageBox::Buttons buttons, Limit &limit)
{
    // The checkbox is offered only when offersBlock is already true, that is, from a page's second
    // dialog on. closed runs after every box, so the next dialog on the page makes the offer.
    bool blockChosen = false;
    const common::MessageBox::Answer answer
        = common::MessageBox::show(message, titleFrom(origin), buttons, common::MessageBox::Icon::None,
                                   limit.offersBlock() ? blockText : QString(), &blockChosen, parent);
    limit.closed(origin, blockChosen);
    return answer;
}

} // namespace

bool Limit::blocked(const QUrl &origin) const
{
    return m_blockedSites.contains(siteOf(origin));
}

void Limit::closed(const QUrl &origin, bool blockChosen)
{
    // Any closed dialog marks the page as having asked, whether or not the block was chosen.
    if (blockChosen) {
        m_blockedSites.insert(siteOf(origin));
    }
    m_askedOnThisPage = true;
}

QString Limit::siteOf(const QUrl &origin)
{
    return origin.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

void alert(QWidget *parent, const QUrl &origin, const QString &message, Limit &limit)
{
    // A blocked alert shows nothing and does not call closed.
    if (!limit.blocked(origin)) {
        ask(parent, origin, message, common::MessageBox::Buttons::Ok, limit);
    }
}

bool confirm(QWidget *parent, const QUrl &origin, const QString &message, Limit &limit)
{
    // A blocked site counts as Cancel; && skips the box.
    return !limit.blocked(origin)
        && ask(parent, origin, message, common::MessageBox::Buttons::OkCancel, limit) == common::MessageBox::Answer::Ok;
}

bool leavePage(QWidget *parent, const QUrl &origin, const QString &message, Limit &limit)
{
    // || returns true for a blocked site without a box. Otherwise only OK lets the page be left.
    return limit.blocked(origin)
        || ask(parent, origin, message, common::MessageBox::Buttons::OkCancel, limit) == common::MessageBox::Answer::Ok;
}

bool prompt(QWidget *parent, const QUrl &origin, const QString &message, const QString &suggested, QString *answer,
            Limit &limit)
{
    if (limit.blocked(origin)) {
        return false;
    }
    QInputDialog dialog(parent);
    // The page's own window waits for the answer; the browser's other windows go on.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setObjectName(QStringLiteral("pagePrompt"));
    dialog.setWindowTitle(titleFrom(origin));
    dialog.setLabelText(message);
    common::PageText::showLabelsAsPlainText(&dialog);
    dialog.setTextValue(suggested);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    QCheckBox *block = nullptr;
    // Called for its effect, not its value, before dialog.layout() is read below.
    dialog.sizeHint();
    // The dialog lays out its label, field and buttons once its texts are set; the offer goes above the buttons.
    if (auto *layout = qobject_cast<QVBoxLayout *>(dialog.layout()); layout && limit.offersBlock()) {
        block = new QCheckBox(blockText);
        block->setObjectName(QStringLiteral("blockDialogs"));
        // count() - 1 puts the checkbox just before the layout's last item.
        layout->insertWidget(layout->count() - 1, block);
    }
    // The same plain buttons as the alert's and the confirm's, without the icons some desktops add.
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        button->setIcon(QIcon());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // closed runs on OK and Cancel alike. Without the checkbox, on a page's first dialog, no block
    // is recorded.
    limit.closed(origin, block && block->isChecked());
    if (!accepted) {
        return false;
    }
    *answer = dialog.textValue();
    return true;
}

bool goOnDespiteCertificate(QWidget *parent, const CertificateProblem &problem)
{
    QDialog dialog(parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setObjectName(QStringLiteral("certificateProblem"));
    dialog.setWindowTitle(QStringLiteral("连接不安全"));
    auto *text
        = new QLabel(QStringLiteral("无法确认 %1 的身份：%2\n\n攻击者可能正试图窃取您的信息（例如密码或银行卡信息）。")
                         .arg(problem.host, problem.what));
    // The host comes from the address, which anyone can choose: never read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto *buttons = new QDialogButtonBox;
    // Back has the reject role and is the default, so Enter and Escape both refuse.
    QPushButton *back = buttons->addButton(QStringLiteral("返回"), QDialogButtonBox::RejectRole);
    back->setObjectName(QStringLiteral("back"));
    back->setDefault(true);
    // Without override there is only Back, so the dialog can only be rejected and the result is
    // false.
    if (problem.overridable) {
        QPushButton *goOn = buttons->addButton(QStringLiteral("继续访问（不推荐）"), QDialogButtonBox::AcceptRole);
        goOn->setObjectName(QStringLiteral("goOn"));
        // Without this the go-on button would become the default whenever it had focus.
        goOn->setAutoDefault(false);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

// A site's sign-in prompt, as a desktop browser shows it.
void signIn(QWidget *parent, platform::SignIn &request)
{
    QDialog dialog(parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setObjectName(QStringLiteral("signIn"));
    dialog.setWindowTitle(QStringLiteral("登录"));
    auto *user = new QLineEdit;
    auto *password = new QLineEdit;
    // The password is typed hidden.
    password->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *layout = new QFormLayout(&dialog);
    // What the site says about itself is shown as plain text, never as markup.
    auto *prompt
        = new QLabel(QStringLiteral("%1 要求输入用户名和密码。\n站点说明：%2").arg(request.host, request.realm));
    prompt->setTextFormat(Qt::PlainText);
    layout->addRow(prompt);
    layout->addRow(QStringLiteral("用户名："), user);
    layout->addRow(QStringLiteral("密码："), password);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // User and password are written only on acceptance; on cancel the request keeps what it had.
    request.accepted = dialog.exec() == QDialog::Accepted;
    if (request.accepted) {
        request.user = user->text();
        request.password = password->text();
    }
}

} // namespace browser::PageDialogs
