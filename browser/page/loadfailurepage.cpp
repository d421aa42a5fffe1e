/*
 * Turns a load failure into a sentence and into a small HTML page. reason maps each failure kind
 * to words, puts the HTTP code into the error-answer case, and falls back to a general sentence.
 * html escapes the address, reason and link before placing them, and adds a script that sends
 * reloads and history moves back to the site.
 */
#include "browser/page/loadfailurepage.h"

#include "platform/web/pagerequests.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace browser::LoadFailurePage {

QString reason(const platform::LoadFailure &failure)
{
    using Reason = platform::LoadFailure::Reason;
    // Other breaks out of the switch to the fallback after it, and so does any value not listed.
    switch (failure.reason) {
    case Reason::NameNotFound:
        return QStringLiteral("找不到该网站的服务器（域名无法解析）");
    case Reason::Refused:
        return QStringLiteral("服务器拒绝了连接");
    case Reason::TimedOut:
        return QStringLiteral("连接超时");
    case Reason::ClosedWithoutAnswer:
        return QStringLiteral("服务器未作任何响应就关闭了连接");
    case Reason::Reset:
        return QStringLiteral("连接被服务器中断");
    case Reason::NoNetwork:
        return QStringLiteral("未连接到网络");
    case Reason::Unreachable:
        return QStringLiteral("无法访问该地址");
    case Reason::TooManyRedirects:
        return QStringLiteral("该网页的重定向次数过多");
    case Reason::Certificate:
        return QStringLiteral("网站的安全证书有问题，已停止访问");
    case Reason::FileNotFound:
        return QStringLiteral("找不到该文件");
    case Reason::AccessDenied:
        return QStringLiteral("没有权限打开该文件");
    case Reason::RestrictedPort:
        return QStringLiteral("网页引擎不允许访问该端口");
    case Reason::ErrorAnswer:
        return QStringLiteral("服务器返回了错误（HTTP %1），没有可显示的内容").arg(failure.code);
    case Reason::PageCrashed:
        return QStringLiteral("显示此网页的进程意外退出了");
    case Reason::Other:
        break;
    }
    return QStringLiteral("无法打开此网页");
}

QString html(const platform::LoadFailure &failure)
{
    const QUrl &address = failure.address;
    // The address is shown in readable form but linked in encoded form, and both are escaped for
    // HTML.
    const QString shown = address.toDisplayString().toHtmlEscaped();
    const QString link = QString::fromUtf8(address.toEncoded()).toHtmlEscaped();
    // A code of zero means no code, so the detail paragraph stays empty.
    const QString detail = failure.code != 0 ? QStringLiteral("错误代码 %1").arg(failure.code) : QString();
    // Refresh, and Back or Forward onto this page, ask the site again rather than show this page once
    // more. The address goes into the script as a JSON string, which no address can leave.
    const QString target
        = QString::fromUtf8(
              QJsonDocument(QJsonArray{QString::fromUtf8(address.toEncoded())}).toJson(QJsonDocument::Compact))
              .replace(QLatin1String("<"), QLatin1String("\\u003c"));
    // The script reads the type of the navigation entry. Only reload and back_forward replace the
    // page with the failed address, so the first showing stays put. location.replace keeps this
    // page from becoming an extra history entry.
    const QString retryOnReturn
        = QStringLiteral("<script>(function(){var n=performance.getEntriesByType('navigation')[0];"
                         "if(n&&(n.type==='reload'||n.type==='back_forward'))location.replace(%1[0]);})();</script>")
              .arg(target);
    // A page that was there and went down is told apart from one that never came.
    const QString heading = failure.reason == platform::LoadFailure::Reason::PageCrashed
        ? QStringLiteral("网页已崩溃")
        : QStringLiteral("无法打开此网页");
    // %6 fills both the title and the heading. The multi-argument arg fills every placeholder in
    // one pass, so a % sign inside the address or reason is not taken as another placeholder.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%6</title>"
                          "<style>body{font-family:sans-serif;margin:3em;color:#333}"
                          "p.address{word-break:break-all;color:#666}p.detail{color:#999;font-size:small}</style>"
                          "%5</head><body><h2>%6</h2><p class=\"address\">%1</p><p>原因：%2</p>"
                          "<p class=\"detail\">%3</p><p><a id=\"retry\" href=\"%4\">重试</a></p></body></html>")
        .arg(shown, reason(failure).toHtmlEscaped(), detail, link, retryOnReturn, heading);
}

} // namespace browser::LoadFailurePage
