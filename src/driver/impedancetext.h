#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>

// Small text helpers shared by the readers of impedance exports. They work on the file's bytes
// and make every decision in this program's own code (no locale, no Qt string comparison), so
// that what they accept does not change with the machine's settings.
namespace impedancetext {

bool isBlank(char ch);
QByteArrayView trimmed(QByteArrayView s);

// ASCII case-insensitive equality; bytes above 127 (UTF-8 symbols such as Ω, µ, °) must match
// exactly.
bool equalsNoCase(QByteArrayView a, QByteArrayView b);
bool isOneOf(QByteArrayView word, std::initializer_list<const char *> words);

// A whole token as a C-locale number: optional sign, digits, fraction, exponent. "nan" and
// "inf" read too; callers reject them with their own message.
bool toNumber(QByteArrayView token, double &out);
// The longest leading number of a token ("41.2Hz" → 41.2, rest "Hz"); false when none.
bool leadingNumber(QByteArrayView token, double &out, QByteArrayView &rest);

// Splits at runs of the given separator characters; empty pieces are dropped.
QList<QByteArrayView> split(QByteArrayView line, QByteArrayView separators);

// The next word of a column title at or after `pos`, moving `pos` past it; false when there is
// none. Words are runs of ASCII letters and digits and of UTF-8 symbol bytes; everything else
// separates ("Freq(Hz)" → "Freq", "Hz"; "|Z|/Ω" → "Z", "Ω").
bool nextWord(QByteArrayView text, qsizetype &pos, QByteArrayView &word);

// A token for a message: at most 24 bytes of it, as UTF-8.
QString shown(QByteArrayView token);

} // namespace impedancetext
