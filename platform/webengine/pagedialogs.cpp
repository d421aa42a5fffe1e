/*
 * Shows a page's alert, confirm and prompt, and the question about a bad certificate, each as a
 * modal dialog. Every page dialog carries a title naming the host the page came from, so the user
 * can tell which site is speaking. alert and confirm go through the program's message box. prompt
 * and the certificate dialog are built here and run with exec, so each returns only once the user
 * has answered.
 */
#include "platform/webengine/pagedialogs.h"

#include "common/messagebox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::PageDialogs {

namespace {

// Who is speaking: a page may not pass its words off as the browser's own.
QString titleFrom(const QUrl &origin)
{
    const QString host = origin.host();
    // An origin with no host, such as a local file, gets the generic title.
    return host.isEmpty() ? QStringLiteral("网页消息") : QStringLiteral("来自 %1 的网页消息").arg(host);
}

} // namespace

void alert(QWidget *, const QUrl &origin, const QString &message)
{
    common::MessageBox::show(message, titleFrom(origin));
}

bool confirm(QWidget *, const QUrl &origin, const QString &message)
{
    return common::MessageBox::show(message, titleFrom(origin), common::MessageBox::Buttons::OkCancel)
        == common::MessageBox::Answer::Ok;
}

bool prompt(QWidget *parent, const QUrl &origin, const QString &message, const QString &suggested, QString *answer)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("pagePrompt"));
    dialog.setWindowTitle(titleFrom(origin));
    dialog.setLabelText(message);
    dialog.setTextValue(suggested);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // Any result but Accepted, including closing the window, counts as a refusal.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    *answer = dialog.textValue();
    return true;
}

bool goOnDespiteCertificate(QWidget *parent, const CertificateProblem &problem)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("certificateProblem"));
    dialog.setWindowTitle(QStringLiteral("连接不安全"));
    auto *text
        = new QLabel(QStringLiteral("无法确认 %1 的身份：%2\n\n攻击者可能正试图窃取您的信息（例如密码或银行卡信息）。")
                         .arg(problem.host, problem.what));
    // The host comes from the address, which anyone can choose: never read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto *buttons = new QDialogButtonBox;
    QPushButton *back = buttons->addButton(QStringLiteral("返回"), QDialogButtonBox::RejectRole);
    back->setObjectName(QStringLiteral("back"));
    // As the default button, "back" is what Enter presses.
    back->setDefault(true);
    // When the problem cannot be overridden, only "back" exists, so accepted can never fire and
    // the function returns false.
    if (problem.overridable) {
        QPushButton *goOn = buttons->addButton(QStringLiteral("继续访问（不推荐）"), QDialogButtonBox::AcceptRole);
        goOn->setObjectName(QStringLiteral("goOn"));
        // Keeps Enter from choosing to go on while the focus rests on this button.
        goOn->setAutoDefault(false);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The layout makes the dialog the parent of the label and the buttons, so they are destroyed
    // along with the dialog on the stack.
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace platform::PageDialogs
