#include "common/messagebox.h"

#include <QMessageBox>
#include <QPushButton>

namespace common::MessageBox {

namespace {
Responder &responder()
{
    static Responder r;
    return r;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Stop:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Answer show(const QString &text, const QString &title, Buttons buttons, Icon icon)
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

void setResponderForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace common::MessageBox
