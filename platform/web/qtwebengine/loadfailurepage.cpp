/*
 * Turns a failed load's network error code into a reason in Chinese, and builds the small page
 * that shows the address, that reason and a retry link.
 */
#include "platform/web/qtwebengine/loadfailurepage.h"

namespace platform::LoadFailurePage {

QString reason(int errorCode)
{
    switch (errorCode) {
    case -105: // name not resolved
    case -137: // name resolution failed
        return QStringLiteral("找不到该网站的服务器（域名无法解析）");
    case -102: // connection refused
        return QStringLiteral("服务器拒绝了连接");
    case -106: // internet disconnected
        return QStringLiteral("未连接到网络");
    case -7:   // timed out
    case -118: // connection timed out
        return QStringLiteral("连接超时");
    case -100: // connection closed
    case -101: // connection reset
        return QStringLiteral("连接被服务器中断");
    case -109: // address unreachable
        return QStringLiteral("无法访问该地址");
    case -6: // file not found
        return QStringLiteral("找不到该文件");
    case -10: // access denied
        return QStringLiteral("没有权限打开该文件");
    default:
        break;
    }
    // Any other code from -299 to -200 counts as a certificate problem, so -201 gets the
    // certificate text. An unlisted code such as -3 falls through to the general text, which shows
    // the code itself.
    if (errorCode <= -200 && errorCode > -300) {
        return QStringLiteral("网站的安全证书有问题，已停止访问");
    }
    return QStringLiteral("无法打开此网页（错误代码 %1）").arg(errorCode);
}

QString html(const QUrl &address, int errorCode)
{
    // The shown address is the readable form and the link is the encoded one, so retry asks for
    // exactly the address that failed. Both are escaped so that no character of the address
    // becomes markup.
    const QString shown = address.toDisplayString().toHtmlEscaped();
    const QString link = QString::fromUtf8(address.toEncoded()).toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>无法打开此网页</title>"
                          "<style>body{font-family:sans-serif;margin:3em;color:#333}"
                          "p.address{word-break:break-all;color:#666}</style></head>"
                          "<body><h2>无法打开此网页</h2><p class=\"address\">%1</p><p>原因：%2</p>"
                          "<p><a id=\"retry\" href=\"%3\">重试</a></p></body></html>")
        .arg(shown, reason(errorCode).toHtmlEscaped(), link);
}

} // namespace platform::LoadFailurePage
