#pragma once

#include "db/importcheck.h"
#include "driver/driverrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// Drivers as comma-separated text: one header line, then one driver per line with 36 fields.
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

struct ImportResult
{
    bool success = false; // true once the header was accepted, even with no rows after it
    QString error;
    QList<DriverRecord> drivers;
    QList<ParseIssue> issues;
    // Drivers whose values fail the plausibility checks; imported all the same.
    QList<importcheck::FlaggedDriver> flagged;
};

// The header line, without a line ending.
QString header();

// A value with a comma, double quote, LF or CR goes between double quotes with each double
// quote doubled; any other value is written unchanged.
QString csvField(const QString &value);

// Header and one line per record, every line ending with "\n".
QString exportCsv(const QList<DriverRecord> &drivers);

// Rows of fields. Accepts LF, CR LF and lone CR line ends and quoted fields across lines.
// Blank lines give no row; fields are not trimmed. Spreadsheets written with a semicolon or a
// tab between fields are read with that separator.
QList<QStringList> parseCsv(const QString &text, QChar separator = QLatin1Char(','));

// Records from CSV text, mapped by header name (case and surrounding spaces ignored). Every
// record is new (id -1); unreadable cells become 0 and are listed as issues.
ImportResult importCsv(const QString &text);

} // namespace drivercsv
