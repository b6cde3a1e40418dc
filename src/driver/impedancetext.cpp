/*
 * Cuts lines of raw bytes into pieces, words and numbers for the callers. Pieces come back as
 * views into the caller's buffer, not copies, so that buffer must outlive them. Numbers go through
 * leadingNumber; toNumber merely adds the demand that nothing is left over.
 */
#include "driver/impedancetext.h"

#include <charconv>

namespace impedancetext {

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

QByteArrayView trimmed(QByteArrayView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

namespace {

char lower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
}

bool isWordByte(char ch)
{
    // Plain char may be signed, which would make a UTF-8 byte negative and fail the comparison
    // with 0x80.
    const auto u = static_cast<unsigned char>(ch);
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           u >= 0x80;
}

} // namespace

bool equalsNoCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool isOneOf(QByteArrayView word, std::initializer_list<const char *> words)
{
    for (const char *w : words) {
        if (equalsNoCase(word, QByteArrayView(w)))
            return true;
    }
    return false;
}

bool toNumber(QByteArrayView token, double &out)
{
    QByteArrayView rest;
    return leadingNumber(token, out, rest) && rest.isEmpty();
}

bool leadingNumber(QByteArrayView token, double &out, QByteArrayView &rest)
{
    const char *first = token.data();
    const char *last = first + token.size();
    if (first != last && *first == '+') { // from_chars takes no plus sign
        ++first;
        // Without this test "+-5" would read as -5, because from_chars accepts the minus itself.
        if (first != last && (*first == '+' || *first == '-'))
            return false;
    }
    const auto [ptr, ec] = std::from_chars(first, last, out);
    // Covers a missing number and one out of double's range such as "1e999"; out keeps its old
    // value in both cases.
    if (ec != std::errc())
        return false;
    rest = QByteArrayView(ptr, last - ptr);
    return true;
}

QList<QByteArrayView> split(QByteArrayView line, QByteArrayView separators)
{
    QList<QByteArrayView> out;
    qsizetype start = 0;
    // Runs one step past the end so that the last piece is closed like the others.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && !separators.contains(line[i]))
            continue;
        if (i > start)
            out.append(line.sliced(start, i - start));
        start = i + 1;
    }
    return out;
}

bool nextWord(QByteArrayView text, qsizetype &pos, QByteArrayView &word)
{
    while (pos < text.size() && !isWordByte(text[pos]))
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && isWordByte(text[pos]))
        ++pos;
    word = text.sliced(start, pos - start);
    // At the end of the text the word is empty and pos equals the size, which ends a caller's
    // loop.
    return pos > start;
}

QString shown(QByteArrayView token)
{
    return QString::fromUtf8(token.first(std::min<qsizetype>(token.size(), 24)));
}

} // namespace impedancetext
