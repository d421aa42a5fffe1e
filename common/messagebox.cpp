#include "common/messagebox.h"

#include <QMessageBox>
#include <QPushButton>

namespace common {

namespace {
MessageBox::Responder &responder()
{
    static MessageBox::Responder r;
    return r;
}

QMessageBox::Icon toQt(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Stop:
        return QMessageBox::Critical;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

MessageBox::Answer MessageBox::show(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    if (responder()) {
        return responder()(Request{text, title, buttons, icon});
    }

    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton);
    QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    QPushButton *cancel = nullptr;
    if (buttons == Buttons::OkCancel) {
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(ok);
    }
    box.setDefaultButton(ok);
    box.exec();
    return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
}

void MessageBox::setResponderForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace common
