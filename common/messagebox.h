#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace common {

// A modal box with a text, a title, its buttons and an optional icon.
namespace MessageBox {

// YesNo answers Yes or No, with No the default: for a question whose yes loses something.
// RestoreOrNot answers Yes (恢复, the default) or No (不恢复, Esc).
enum class Buttons { Ok, OkCancel, YesNo, RestoreOrNot };
enum class Icon { None, Stop, Question };
enum class Answer { Ok, Cancel, Yes, No };

struct Request
{
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // A check box under the text, when not empty; the box puts whether it was ticked into *checked.
    QString checkBox;
    bool *checked = nullptr;
};
using Responder = std::function<Answer(const Request &)>;

Answer show(const QString &text, const QString &title, Buttons buttons = Buttons::Ok, Icon icon = Icon::None);
// The same with a check box, left unticked; *checked, when given, tells whether the user ticked it.
// With a parent, the box is centred over the parent's window.
Answer show(const QString &text, const QString &title, Buttons buttons, Icon icon, const QString &checkBox,
            bool *checked, QWidget *parent = nullptr);

// Lets tests answer every box without a person; an empty responder restores real boxes.
void setResponderForTesting(Responder responder);

} // namespace MessageBox

} // namespace common
