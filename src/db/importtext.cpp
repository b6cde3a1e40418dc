/*
 * Finds the encoding of raw bytes and turns them into a QString. detect() looks for a byte-order
 * mark, then for the zero-byte pattern of leading ASCII characters, and falls back to UTF-8.
 * decode() strips the mark that bomLength() measures and converts the rest; head() does the same
 * on a short prefix.
 */
#include "db/importtext.h"

#include <QStringDecoder>

namespace importtext {

namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// UTF-32 marks first: the UTF-32 LE mark begins with the UTF-16 LE one.
constexpr char kUtf32LE[] = {'\xFF', '\xFE', '\0', '\0'};
constexpr char kUtf32BE[] = {'\0', '\0', '\xFE', '\xFF'};
constexpr char kUtf16LE[] = {'\xFF', '\xFE'};
constexpr char kUtf16BE[] = {'\xFE', '\xFF'};
constexpr char kUtf8[] = {'\xEF', '\xBB', '\xBF'};

// The length is given outright because a view made from a char array alone ends at its first NUL:
// the UTF-32 BE mark would become an empty prefix, which matches any input.
QByteArrayView view(const char (&mark)[4])
{
    return QByteArrayView(mark, 4);
}
QByteArrayView view(const char (&mark)[2])
{
    return QByteArrayView(mark, 2);
}
QByteArrayView view(const char (&mark)[3])
{
    return QByteArrayView(mark, 3);
}

// NUL is excluded, which keeps the zero-byte patterns in detect() from overlapping.
bool isAscii(char c)
{
    return c != 0 && (uchar(c) & 0x80) == 0;
}

QStringDecoder::Encoding decoderEncoding(Encoding e)
{
    switch (e) {
    case Encoding::Utf16LE:
        return QStringDecoder::Utf16LE;
    case Encoding::Utf16BE:
        return QStringDecoder::Utf16BE;
    case Encoding::Utf32LE:
        return QStringDecoder::Utf32LE;
    case Encoding::Utf32BE:
        return QStringDecoder::Utf32BE;
    case Encoding::Utf8:
        break;
    }
    return QStringDecoder::Utf8;
}

} // namespace

Encoding detect(QByteArrayView bytes)
{
    if (startsWith(bytes, view(kUtf32LE)))
        return Encoding::Utf32LE;
    if (startsWith(bytes, view(kUtf32BE)))
        return Encoding::Utf32BE;
    if (startsWith(bytes, view(kUtf16LE)))
        return Encoding::Utf16LE;
    if (startsWith(bytes, view(kUtf16BE)))
        return Encoding::Utf16BE;
    if (startsWith(bytes, view(kUtf8)))
        return Encoding::Utf8;
    // Two UTF-16 characters fit in four bytes, and both must be ASCII: "<?" is 3C 00 3F 00 in
    // UTF-16 LE, while 3C 00 00 00 is a single UTF-32 LE character.
    if (bytes.size() >= 4) {
        const char a = bytes[0], b = bytes[1], c = bytes[2], d = bytes[3];
        if (isAscii(a) && b == 0 && c == 0 && d == 0)
            return Encoding::Utf32LE;
        if (a == 0 && b == 0 && c == 0 && isAscii(d))
            return Encoding::Utf32BE;
        if (isAscii(a) && b == 0 && isAscii(c) && d == 0)
            return Encoding::Utf16LE;
        if (a == 0 && isAscii(b) && c == 0 && isAscii(d))
            return Encoding::Utf16BE;
    } else if (bytes.size() >= 2) {
        // Two or three bytes have room for only one whole UTF-16 character, so that one decides.
        if (isAscii(bytes[0]) && bytes[1] == 0)
            return Encoding::Utf16LE;
        if (bytes[0] == 0 && isAscii(bytes[1]))
            return Encoding::Utf16BE;
    }
    return Encoding::Utf8;
}

// Returns 0 when the encoding was told from zero bytes or by default, so decode() then drops
// nothing.
qsizetype bomLength(QByteArrayView bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return startsWith(bytes, view(kUtf8)) ? 3 : 0;
    case Encoding::Utf16LE:
        return startsWith(bytes, view(kUtf16LE)) ? 2 : 0;
    case Encoding::Utf16BE:
        return startsWith(bytes, view(kUtf16BE)) ? 2 : 0;
    case Encoding::Utf32LE:
        return startsWith(bytes, view(kUtf32LE)) ? 4 : 0;
    case Encoding::Utf32BE:
        return startsWith(bytes, view(kUtf32BE)) ? 4 : 0;
    }
    return 0;
}

QString decode(QByteArrayView bytes)
{
    const Encoding e = detect(bytes);
    const QByteArrayView body = bytes.sliced(bomLength(bytes, e));
    if (e == Encoding::Utf8)
        return QString::fromUtf8(body);
    // Stateless: a last character cut in half ends the text as a replacement character.
    QStringDecoder decoder(decoderEncoding(e), QStringDecoder::Flag::Stateless);
    return decoder.decode(body);
}

QString head(QByteArrayView bytes, qsizetype maxChars)
{
    const Encoding e = detect(bytes);
    const qsizetype bom = bomLength(bytes, e);
    // Four bytes hold any character in every encoding here.
    const qsizetype take = std::min(bytes.size() - bom, maxChars * 4);
    // The cut keeps the mark and, for a maxChars of at least 1, the four bytes detect() looks at,
    // so decode() settles on the same encoding. Ten characters of plain ASCII take up to 40 bytes,
    // which decode to 40 characters and are trimmed below.
    QString text = decode(bytes.first(bom + take));
    if (text.size() > maxChars)
        text.truncate(maxChars);
    return text;
}

} // namespace importtext
