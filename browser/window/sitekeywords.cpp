/*
 * Holds the fixed table of address-field keywords and the sites they open, built once on the first
 * call and kept for the rest of the program.
 */
#include "browser/window/sitekeywords.h"

#include "common/siteaddresses.h"

namespace browser {

const QList<SiteKeyword> &siteKeywords()
{
    // A function-local static, so the list is made on first use with thread-safe initialisation
    // and every caller gets the same object; one target comes from SiteAddresses rather than a
    // literal.
    static const QList<SiteKeyword> keywords = {
        {QStringLiteral("bd"), QStringLiteral("http://www.baidu.com/")},
        {QStringLiteral("qq"), QStringLiteral("http://www.qq.com/")},
        {QStringLiteral("tb"), QStringLiteral("http://www.taobao.com/")},
        {QStringLiteral("gg"), QStringLiteral("http://www.google.com/")},
        {QStringLiteral("xl"), QStringLiteral("http://www.sina.com.cn/")},
        {QStringLiteral("sh"), QStringLiteral("http://www.sohu.com/")},
        {QStringLiteral("wy"), QStringLiteral("http://www.163.com/")},
        {QStringLiteral("fh"), QStringLiteral("http://www.ifeng.com/")},
        {QStringLiteral("yk"), QStringLiteral("http://www.youku.com/")},
        {QStringLiteral("ff"), QStringLiteral("http://www.onlinedown.net/")},
        {QStringLiteral("dt"), QStringLiteral("http://www.skycn.com/")},
        {QStringLiteral("pk"), common::SiteAddresses::makerForum},
        {QStringLiteral("51"), QStringLiteral("http://www.51.com/")},
        {QStringLiteral("360"), QStringLiteral("http://www.360.cn/")},
        {QStringLiteral("4399"), QStringLiteral("http://www.4399.com/")},
    };
    return keywords;
}

} // namespace browser
