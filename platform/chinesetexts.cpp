#include "platform/chinesetexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

namespace {

// The file list's type column: the toolkit gave these texts a new context, and its Chinese
// catalogue still has them only under the old one, so a folder showed as "Folder".
class FileTypeTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArrayView, QString> texts{
            {"Alias", QStringLiteral("别名")},    {"Drive", QStringLiteral("驱动器")},
            {"File", QStringLiteral("文件")},     {"File Folder", QStringLiteral("文件夹")},
            {"Folder", QStringLiteral("文件夹")}, {"Shortcut", QStringLiteral("快捷方式")},
            {"Unknown", QStringLiteral("未知")},
        };
        if (QByteArrayView(context) != "QAbstractFileIconProvider") {
            return {};
        }
        return texts.value(QByteArrayView(sourceText));
    }
};

} // namespace

void useChineseTexts()
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    // The web engine takes its page language and its Accept-Language from the default locale.
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : {"qtbase", "qtwebengine"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        // A catalogue that is not installed leaves those texts as the toolkit has them.
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
    QCoreApplication::installTranslator(new FileTypeTexts(QCoreApplication::instance()));
}

} // namespace platform
