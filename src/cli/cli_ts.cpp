/*
 * Reads a JSON file of measured driver readings, turns it into a driver record and prints that
 * record's numeric fields as JSON.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clirecord.h"

#include "driver/driverrecord.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

int runTs(const QStringList &args)
{
    const QString command = QStringLiteral("ts");
    QCommandLineParser parser;
    if (!parseArguments(parser, command, args) ||
        !expectPositional(parser, command, 1, QStringLiteral("READINGS.json")))
        return kExitError;

    const QString path = parser.positionalArguments().at(0);
    QByteArray bytes;
    QString error;
    if (!readFile(path, bytes, &error))
        return fail(path, error);
    DriverRecord r;
    // Failures to read and to interpret the file are both reported under its path, and nothing is
    // printed as a result.
    if (!measuredRecordFromJson(bytes, r, &error))
        return fail(path, error);
    printJson(QJsonDocument(numericFieldsJson(r)));
    return kExitOk;
}

} // namespace cli
