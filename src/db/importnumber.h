#pragma once

#include <QString>
#include <QStringView>

// Numbers typed by people and other programs: a decimal point (or, where the file uses it, a
// decimal comma), an optional sign and exponent, no thousands separators.
namespace importnumber {

// True and x set when the text (already trimmed) is one finite number. NaN, infinities,
// thousands separators and trailing text are unreadable.
bool read(QStringView text, bool decimalComma, double &x);

// The text for an issue report: at most 60 characters, longer text cut with an ellipsis, so
// that one absurd cell cannot flood a message.
QString shortened(QStringView text);

} // namespace importnumber
