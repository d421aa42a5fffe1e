#include "common/messagebox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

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
    bool unused = false;
    return show(text, title, buttons, icon, QString(), &unused);
}

Answer show(const QString &text, const QString &title, Buttons buttons, Icon icon, const QString &checkBox,
            bool *checked, QWidget *parent)
{
    bool unused = false;
    checked = checked ? checked : &unused;
    *checked = false;
    if (responder()) {
        return responder()(Request{text, title, buttons, icon, checkBox, checkBox.isEmpty() ? nullptr : checked});
    }

    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, parent ? parent->window() : nullptr);
    // What a box says may come from a page or a file: never read as markup.
    box.setTextFormat(Qt::PlainText);
    // A box of one window waits for that window alone; the program's other windows go on.
    if (parent) {
        box.setWindowModality(Qt::WindowModal);
    }
    if (!checkBox.isEmpty()) {
        box.setCheckBox(new QCheckBox(checkBox));
    }
    // The first button is the one that goes ahead.
    QPushButton *first = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        first = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.setDefaultButton(first);
        box.setEscapeButton(first);
        break;
    case Buttons::OkCancel:
        first = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.setDefaultButton(first);
        box.setEscapeButton(box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
        break;
    case Buttons::YesNo: {
        first = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        break;
    }
    case Buttons::RestoreOrNot:
        first = box.addButton(QStringLiteral("恢复"), QMessageBox::YesRole);
        box.setDefaultButton(first);
        box.setEscapeButton(box.addButton(QStringLiteral("不恢复"), QMessageBox::NoRole));
        break;
    }
    // The title bar cuts what does not fit, and a page's box names its site there: the box is made wide
    // enough for its whole title and the title bar's own buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int titleWidth = box.fontMetrics().horizontalAdvance(title) + 3 * box.fontMetrics().height() + 64;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    *checked = box.checkBox() && box.checkBox()->isChecked();
    const bool ahead = box.clickedButton() == first;
    if (buttons == Buttons::YesNo || buttons == Buttons::RestoreOrNot) {
        return ahead ? Answer::Yes : Answer::No;
    }
    return ahead ? Answer::Ok : Answer::Cancel;
}

void setResponderForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace common::MessageBox
