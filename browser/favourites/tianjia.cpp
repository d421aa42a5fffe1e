/*
 * A tool window with a title field and an address field that writes one favourite file. prefill
 * fills the fields, and Command1 runs save: both fields must be non-empty, and a favourite with
 * the same title is replaced only after the user agrees. The hidden template in Text3 becomes the
 * file's line, with the typed address put in place of placeholderAddress. save then writes that
 * line, calls back so the favourites list shows the new file, and closes the dialog. Closing it in
 * any way deletes it.
 */
#include "browser/favourites/tianjia.h"

#include "common/designfont.h"
#include "common/errorpolicy.h"
#include "common/messagebox.h"
#include "favourites/bookmarkfiles.h"
#include "platform/designedform.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace browser {

namespace MessageBox = common::MessageBox;
using platform::designedControl;

// Text3's template holds this address, and save replaces each copy of it with the typed address.
const QString Tianjia::placeholderAddress = QStringLiteral("http://address.invalid/");

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, platform::TwipsRect place)
{
    auto *label = designedControl<QLabel>(parent, name, place, caption);
    label->setFont(common::songtiFont(12));
    // Sized after the font is set, so the label fits its caption in that font and not the default
    // one.
    label->adjustSize();
    return label;
}

} // namespace

Tianjia::Tianjia(std::function<void()> refreshFavouritesList)
    : Label1(makeLabel(this, "Label1", QStringLiteral("标题："), {0, 120, 720, 240}))
    , Text1(designedControl<QLineEdit>(this, "Text1", {600, 120, 4695, 270}))
    , Label2(makeLabel(this, "Label2", QStringLiteral("网址："), {0, 480, 720, 240}))
    , Text2(designedControl<QLineEdit>(this, "Text2", {600, 480, 4695, 270}))
    , Command1(designedControl<QPushButton>(this, "Command1", {5400, 120, 1095, 255}, QStringLiteral("确 定")))
    , Command2(designedControl<QPushButton>(this, "Command2", {5400, 480, 1095, 255}, QStringLiteral("取 消")))
    , Text3(designedControl<QLineEdit>(this, "Text3", {120, 960, 6255, 270},
                                       favourites::BookmarkFiles::refreshLine(placeholderAddress)))
    , m_refreshFavouritesList(std::move(refreshFavouritesList))
{
    setObjectName(QStringLiteral("Tianjia"));
    // Cancel, Esc, a successful save and the window's own close all destroy the dialog, so the
    // next use starts with empty fields.
    setAttribute(Qt::WA_DeleteOnClose);
    platform::setUpToolWindow(this, QStringLiteral("添加"), QIcon(QStringLiteral(":/pictures/shoucang3.png")), 6525,
                              870);
    // Text3 only carries the template and is never edited, so it is hidden and left out of the tab
    // chain below.
    Text3->hide();
    // A line field cuts its text at 32,767 characters without a word; a long address would be
    // saved as another bookmark.
    for (QLineEdit *field : {Text1, Text2, Text3}) {
        field->setMaxLength(std::numeric_limits<int>::max());
    }
    for (QPushButton *button : {Command1, Command2}) {
        // The designed buttons are only 17 pixels high: the caption keeps the design's size whatever
        // the desktop's font, and a skin's padding never cuts it.
        button->setFont(common::songtiFont(9));
        button->setStyleSheet(QStringLiteral("QPushButton { padding-top: 0px; padding-bottom: 0px; }"));
    }

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);

    connect(Command1, &QPushButton::clicked, this, &Tianjia::save);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void Tianjia::prefill(const QString &title, const QString &address)
{
    Text1->setText(title);
    Text2->setText(address);
}

void Tianjia::keyPressEvent(QKeyEvent *event)
{
    // The fields pass Enter and Esc on to the dialog. Enter is 确 定, or the button the keyboard is on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // In a text field the focus widget is a QLineEdit, the cast gives null, and Enter saves;
        // with Command2 focused, Enter cancels.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        (focused ? focused : Command1)->click();
    } else if (event->key() == Qt::Key_Escape) {
        Command2->click();
    } else {
        QWidget::keyPressEvent(event);
    }
}

bool Tianjia::replaceConfirmed(const QString &title)
{
    // Only Yes gives true; No or a dismissed box keeps the existing favourite.
    return MessageBox::show(QStringLiteral("已有名为“%1”的收藏，要替换它吗？").arg(title), QStringLiteral("提示"),
                            MessageBox::Buttons::YesNo, MessageBox::Icon::Question)
        == MessageBox::Answer::Yes;
}

void Tianjia::save()
{
    // A failed check returns with the dialog still open and the fields kept for correction.
    if (Text1->text().isEmpty()) {
        MessageBox::show(QStringLiteral("标题不能为空！"), QStringLiteral("提示"));
        return;
    }
    if (Text2->text().isEmpty()) {
        MessageBox::show(QStringLiteral("网址不能为空！"), QStringLiteral("提示"));
        return;
    }
    common::ErrorPolicy::messageBox(QStringLiteral("错误"), MessageBox::Icon::Stop, [this] {
        const QString title = Text1->text();
        // Declining the replacement returns before anything is written, and the dialog stays open.
        if (favourites::BookmarkFiles::exists(title) && !replaceConfirmed(title)) {
            return;
        }
        // The replace works on a copy of Text3's text, so the template itself keeps the
        // placeholder for another try.
        const QString refresh
            = Text3->text().replace(placeholderAddress, favourites::BookmarkFiles::attributeSafeAddress(Text2->text()));
        favourites::BookmarkFiles::writeBookmark(title, refresh);
        // The list is refreshed before the success message, so it already shows the new file while
        // the message is up.
        m_refreshFavouritesList();
        MessageBox::show(QStringLiteral("收藏添加成功！"), QStringLiteral("提示"));
        close();
    });
}

} // namespace browser
