#include "browser/favourites/tianjia.h"

#include "browser/favourites/bookmarkfiles.h"
#include "browser/favourites/shoucangjia.h"
#include "common/designfont.h"
#include "common/errorpolicy.h"
#include "common/messagebox.h"
#include "common/windowplacement.h"
#include "platform/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace browser {

using common::MessageBox;
using platform::Twips;

const QString Tianjia::placeholderAddress = QStringLiteral("http://address.invalid/");

namespace {

Tianjia *theInstance = nullptr;

template<typename Control>
Control *make(QWidget *parent, const char *name, const QString &text, platform::TwipsRect place)
{
    auto *control = new Control(text, parent);
    control->setObjectName(QString::fromLatin1(name));
    Twips::place(control, place);
    return control;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, platform::TwipsRect place)
{
    auto *label = make<QLabel>(parent, name, caption, place);
    label->setFont(common::songtiFont(12));
    label->adjustSize();
    return label;
}

} // namespace

Tianjia *Tianjia::instance()
{
    if (!theInstance) {
        theInstance = new Tianjia;
    }
    return theInstance;
}

bool Tianjia::exists()
{
    return theInstance != nullptr;
}

Tianjia::Tianjia()
    : Label1(makeLabel(this, "Label1", QStringLiteral("标题："), {0, 120, 720, 240}))
    , Text1(make<QLineEdit>(this, "Text1", QString(), {600, 120, 4695, 270}))
    , Label2(makeLabel(this, "Label2", QStringLiteral("网址："), {0, 480, 720, 240}))
    , Text2(make<QLineEdit>(this, "Text2", QString(), {600, 480, 4695, 270}))
    , Command1(make<QPushButton>(this, "Command1", QStringLiteral("确 定"), {5400, 120, 1095, 255}))
    , Command2(make<QPushButton>(this, "Command2", QStringLiteral("取 消"), {5400, 480, 1095, 255}))
    , Text3(make<QLineEdit>(this, "Text3", BookmarkFiles::refreshLine(placeholderAddress), {120, 960, 6255, 270}))
{
    setObjectName(QStringLiteral("Tianjia"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("添加"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/shoucang3.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(Twips::toPixels(6525), Twips::toPixels(870));
    common::centreOnFirstShow(this);
    Text3->hide();
    // A line field cuts its text at 32,767 characters without a word; a long address would be
    // saved as another bookmark.
    for (QLineEdit *field : {Text1, Text2, Text3}) {
        field->setMaxLength(std::numeric_limits<int>::max());
    }
    // Neither button answers Enter or Esc.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);

    connect(Command1, &QPushButton::clicked, this, &Tianjia::save);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

Tianjia::~Tianjia()
{
    if (theInstance == this) {
        theInstance = nullptr;
    }
}

void Tianjia::prefill(const QString &title, const QString &address)
{
    Text1->setText(title);
    Text2->setText(address);
}

void Tianjia::save()
{
    if (Text1->text().isEmpty()) {
        MessageBox::show(QStringLiteral("标题不能为空！"), QStringLiteral("提示"));
        return;
    }
    if (Text2->text().isEmpty()) {
        MessageBox::show(QStringLiteral("网址不能为空！"), QStringLiteral("提示"));
        return;
    }
    common::ErrorPolicy::messageBox(QStringLiteral("错误"), MessageBox::Icon::Stop, [this] {
        const QString refresh = Text3->text().replace(placeholderAddress, Text2->text());
        BookmarkFiles::writeBookmark(Text1->text(), refresh);
        SHOUcangjia::instance()->refreshList();
        MessageBox::show(QStringLiteral("收藏添加成功！"), QStringLiteral("提示"));
        close();
    });
}


} // namespace browser
