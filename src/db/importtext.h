#pragma once

#include <QByteArrayView>
#include <QString>

// The character encoding of a file that comes in from outside (a spreadsheet saved as text, a
// driver collection), told before anything else reads it: spreadsheet programs save "Unicode
// text" as UTF-16, and reading those bytes as UTF-8 gives a NUL after every character.
namespace importtext {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The byte-order mark when there is one. Without one, UTF-16 and UTF-32 are told by the zero
// bytes beside the first character when it is ASCII (the '<' of XML, the letters of a header
// line), which no UTF-8 text has. Anything else is taken for UTF-8.
Encoding detect(QByteArrayView bytes);

// The length in bytes of the byte-order mark the text starts with for that encoding, 0 for none.
qsizetype bomLength(QByteArrayView bytes, Encoding encoding);

// The whole text decoded, without its byte-order mark. Malformed sequences become U+FFFD.
QString decode(QByteArrayView bytes);

// The first characters (at most maxChars, fewer when the text is shorter), decoded as decode
// would: enough to tell the kind of file without decoding all of it.
QString head(QByteArrayView bytes, qsizetype maxChars);

} // namespace importtext
