#pragma once

#include "db/importcheck.h"
#include "driver/driverrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>

// Drivers as comma-separated text: one header line, then one driver per line. Identification,
// the measured and derived numbers, the notes, then the sensitivity, the measurement set-up, the
// voice-coil settings, which values were calculated or typed, and the voice-coil network.
// Numbers are in the record's units (SI, with Xmax, Xlim, Hg in mm and Vd in cm^3). No file or
// database work happens here.
namespace drivercsv {

// One numeric or date cell that could not be read.
struct ParseIssue
{
    int row = 0;    // index of the parsed row; the header is row 0
    QString column; // lower-case header key
    QString text;   // the cell, trimmed
};

// The most unreadable cells an import lists one by one; any more are only counted, since a file
// of nothing but unreadable cells would otherwise take many times its size in memory.
inline constexpr qsizetype kMaxListedIssues = 100000;

struct ImportResult
{
    bool success = false;   // true once the whole text was read, even with no rows after the header
    bool cancelled = false; // the progress callback asked to stop; no drivers
    QString error;
    QList<DriverRecord> drivers;
    QList<ParseIssue> issues;     // the first kMaxListedIssues
    qsizetype unlistedIssues = 0; // unreadable cells beyond those
    qsizetype issueCount() const { return issues.size() + unlistedIssues; }
    void addIssue(ParseIssue issue)
    {
        if (issues.size() < kMaxListedIssues)
            issues.append(std::move(issue));
        else
            ++unlistedIssues;
    }
    // Drivers whose values fail the plausibility checks; imported all the same.
    QList<importcheck::FlaggedDriver> flagged;
};

// The header line, without a line ending.
QString header();

// The lower-case key of every column the header names, in file order.
QStringList columnKeys();

// A value with a comma, double quote, LF or CR goes between double quotes with each double
// quote doubled; any other value is written unchanged.
QString csvField(const QString &value);

// Header and one line per record, every line ending with "\n".
QString exportCsv(const QList<DriverRecord> &drivers);

// The longest make, model, measurer or notes cell an import accepts.
inline constexpr int kMaxTextLength = 10000;

// Reads CSV text one row at a time. Accepts LF, CR LF and lone CR line ends and quoted fields
// across lines. Blank lines give no row; fields are not trimmed. The text must outlive it.
class RowReader
{
public:
    // Fields are split at `separator` (a comma, or the semicolon or tab of a spreadsheet). A
    // byte-order mark is skipped when the text is the start of a file (`fileStart`).
    explicit RowReader(QStringView text, QChar separator = QLatin1Char(','), bool fileStart = true);
    // The next row into `row`; false at the end of the text.
    bool next(QStringList &row);
    // The same without copying: each field is a view into the text, or into the reader's own
    // copy where quotes had to be undone. The views hold until the next call.
    bool next(QList<QStringView> &row);
    // Characters consumed so far.
    qsizetype position() const;

private:
    void readLine(QList<QStringView> &row);
    QChar separator;
    const QChar *c;
    const QChar *begin;
    const QChar *end;
    QList<QStringView> views;
    QStringList unquoted; // the fields of the current row that are not a run of the text
};

// Every row of the text (see RowReader).
QList<QStringList> parseCsv(const QString &text, QChar separator = QLatin1Char(','));

// Told how many characters of how many were read; returning false cancels the import.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Records from CSV text, mapped by header name (case and surrounding spaces ignored). Every
// record is new (id -1); unreadable cells become 0 and are listed as issues. A make, model,
// measurer or notes cell longer than kMaxTextLength fails the import with a message naming the
// row. The progress callback (when given) hears every few hundred rows and may cancel.
ImportResult importCsv(const QString &text, const Progress &progress = {});
// The same from a file's bytes in any of the encodings importtext tells (UTF-8 unless marked),
// decoded a slice at a time; progress counts bytes.
ImportResult importCsvBytes(const QByteArray &bytes, const Progress &progress = {});

} // namespace drivercsv
