#include "db/importnumber.h"

#include <QString>

#include <charconv>
#include <cmath>

namespace importnumber {

bool read(QStringView text, bool decimalComma, double &x)
{
    // Longer than any honest number: refuse before copying.
    char buf[64] = {};
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buf))
        return false;
    qsizetype start = 0;
    if (text[0] == u'+')
        start = 1; // from_chars takes no plus sign
    qsizetype len = 0;
    for (qsizetype i = start; i < n; ++i) {
        char16_t c = text[i].unicode();
        if (c == u',' && decimalComma)
            c = u'.';
        else if (c == u'.' && decimalComma)
            return false; // a point beside a decimal comma is a thousands separator
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' ||
                             c == u'-' || c == u'+';
        if (!allowed)
            return false;
        buf[len++] = char(c);
    }
    const auto [end, ec] = std::from_chars(buf, buf + len, x);
    return len > 0 && ec == std::errc() && end == buf + len && std::isfinite(x);
}

QString shortened(QStringView text)
{
    constexpr qsizetype kMax = 60;
    if (text.size() <= kMax)
        return text.toString();
    return text.first(kMax - 1).toString() + QChar(0x2026);
}

} // namespace importnumber
