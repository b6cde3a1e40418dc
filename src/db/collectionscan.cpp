#include "db/collectionscan.h"

namespace collectionscan {

namespace {

// Characters are compared by their code, so one scanner serves chars and QChars.
template <class Ch> char16_t at(const Ch *p)
{
    if constexpr (sizeof(Ch) == 1)
        return char16_t(uchar(*p));
    else
        return p->unicode();
}

template <class Ch> bool startsWith(const Ch *p, const Ch *end, const char *literal)
{
    for (; *literal; ++literal, ++p) {
        if (p == end || at(p) != char16_t(uchar(*literal)))
            return false;
    }
    return true;
}

// The position just after the first `literal` at or after p, or end.
template <class Ch> const Ch *after(const Ch *p, const Ch *end, const char *literal)
{
    for (; p != end; ++p) {
        if (startsWith(p, end, literal)) {
            while (*literal++)
                ++p;
            return p;
        }
    }
    return end;
}

// After a quoted value that opens at p (p points at the quote).
template <class Ch> const Ch *afterQuoted(const Ch *p, const Ch *end)
{
    const char16_t quote = at(p);
    for (++p; p != end; ++p) {
        if (at(p) == quote)
            return p + 1;
    }
    return end;
}

// After "<!DOCTYPE …>", whose internal subset may hold declarations, comments and quoted
// literals with brackets and '>' in them.
template <class Ch> const Ch *afterDoctype(const Ch *p, const Ch *end)
{
    int depth = 0;
    while (p != end) {
        const char16_t c = at(p);
        if (c == u'"' || c == u'\'') {
            p = afterQuoted(p, end);
        } else if (startsWith(p, end, "<!--")) {
            p = after(p + 4, end, "-->");
        } else if (startsWith(p, end, "<?")) {
            p = after(p + 2, end, "?>");
        } else {
            if (c == u'[')
                ++depth;
            else if (c == u']')
                --depth;
            else if (c == u'>' && depth <= 0)
                return p + 1;
            ++p;
        }
    }
    return end;
}

// Counts the attributes of the start tag at p (just after its '<') up to its '>': each one has
// exactly one '=' outside its quoted value, and nothing else in a tag has one. Stops counting
// past the cap.
template <class Ch> const Ch *afterStartTag(const Ch *p, const Ch *end, int cap, bool &crowded)
{
    int attributes = 0;
    while (p != end) {
        const char16_t c = at(p);
        if (c == u'"' || c == u'\'') {
            p = afterQuoted(p, end);
            continue;
        }
        if (c == u'>')
            return p + 1;
        if (c == u'=' && ++attributes > cap) {
            crowded = true;
            return p;
        }
        ++p;
    }
    return end;
}

template <class Ch> qsizetype scan(const Ch *begin, const Ch *end, int cap)
{
    const Ch *p = begin;
    while (p != end) {
        if (at(p) != u'<') {
            ++p;
            continue;
        }
        const Ch *tag = p;
        if (startsWith(p, end, "<!--")) {
            p = after(p + 4, end, "-->");
        } else if (startsWith(p, end, "<![CDATA[")) {
            p = after(p + 9, end, "]]>");
        } else if (startsWith(p, end, "<?")) {
            p = after(p + 2, end, "?>");
        } else if (startsWith(p, end, "<!")) {
            p = afterDoctype(p + 2, end);
        } else if (startsWith(p, end, "</")) {
            p = after(p + 2, end, ">");
        } else {
            bool crowded = false;
            p = afterStartTag(p + 1, end, cap, crowded);
            if (crowded)
                return tag - begin;
        }
    }
    return -1;
}

} // namespace

qsizetype firstCrowdedTag(QStringView text, int cap)
{
    return scan(text.data(), text.data() + text.size(), cap);
}

qsizetype firstCrowdedTag(QByteArrayView bytes, int cap)
{
    return scan(bytes.data(), bytes.data() + bytes.size(), cap);
}

} // namespace collectionscan
