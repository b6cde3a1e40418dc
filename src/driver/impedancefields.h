#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// The number columns of one data line of an impedance export, and the decimal mark the file
// uses. A comma is a decimal mark only where something else separates the columns: "20,5;6,81"
// and "20,5<tab>6,81" hold 20.5 and 6.81, "20,6.81" holds 20 and 6.81. One file keeps one
// convention: a line that contradicts the lines before it is refused rather than guessed.
namespace impedancefields {

struct Split
{
    QList<QByteArrayView> cols;
    char separator = ' ';        // ' ' (blanks or tabs), ';' or ','
    bool commasSeparate = false; // commas stood between the columns ("20,6.8" or "20, 6.8")
};

// The columns of a line: blanks and semicolons separate; a line with neither is split at its
// commas. A comma at either end of a column ("20, 6.8") is a separator too.
Split split(QByteArrayView line);

// Whether a column reads as a number, with a point or one comma as the decimal mark.
bool looksNumeric(QByteArrayView col);

enum class Mark { Unknown, Point, Comma };

// What the data lines so far established.
struct State
{
    Mark mark = Mark::Unknown;
    bool commasSeparate = false;
    bool started = false;
    char separator = ' '; // of the first data line
};

// Takes a data line's shape into the state; false with *why when it contradicts the earlier
// lines or cannot be told apart ("20,5,6,81": four whole numbers, or two with decimal commas).
bool admit(const Split &line, State &state, QString &why);

// Reads one column as a number under the file's decimal mark, recording the mark when it is
// the first the file shows; false with *why.
bool number(QByteArrayView col, State &state, double &out, QString &why);

} // namespace impedancefields
