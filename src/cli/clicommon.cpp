/*
 * Handles what the subcommands print, how they read arguments, and how a model file becomes a list
 * of models. The argument checks and loadModels print their own message through fail() and return
 * false or nothing, so a caller only has to pass on an exit status; parseNumber and readFile stay
 * silent and leave the message to the caller. The speed of sound lives in the global pp::g_C, so
 * applySpeedOfSound has to run before anything is computed from it.
 */
#include "cli/clicommon.h"

#include "engine/boxmodelio.h"
#include "engine/userfile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

namespace cli {

namespace {

// The length comes from the array, so a zero byte does not cut the output short. Flushing at once
// keeps messages and results in order when both streams end in the same place.
void writeStream(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString messageLine(const QString &subject, const QString &reason)
{
    QString line = QStringLiteral("qarvel-cli: ");
    if (!subject.isEmpty())
        line += subject + QStringLiteral(": ");
    // One line per message: a reason with line breaks (a database error) is joined.
    QString oneLine = reason;
    // Replacing comes before trimming, so a line break at the end turns into a space and is then
    // dropped.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line + oneLine.trimmed() + QLatin1Char('\n');
}

enum class FileKind { Model, Project };

// The extension decides; any other name is recognised by the envelope's "type".
FileKind fileKind(const QString &path, const QByteArray &bytes)
{
    // Lower case makes BOX.TSBOX count as tsbox. A known extension wins even when the content says
    // otherwise.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tsproj"))
        return FileKind::Project;
    if (suffix == QLatin1String("tsbox"))
        return FileKind::Model;
    // Bytes that are not a JSON object yield an empty type and count as a model; loadTsbox then
    // has to accept or refuse them.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    return doc.object().value(QLatin1String("type")).toString() == QLatin1String("tsproj")
               ? FileKind::Project
               : FileKind::Model;
}

} // namespace

int fail(const QString &subject, const QString &reason)
{
    writeStream(stderr, messageLine(subject, reason).toUtf8());
    return kExitError;
}

void warn(const QString &subject, const QString &reason)
{
    writeStream(stderr, messageLine(subject, QStringLiteral("warning: ") + reason).toUtf8());
}

void printJson(const QJsonDocument &doc, QJsonDocument::JsonFormat format)
{
    writeStream(stdout, doc.toJson(format));
}

void printText(const QString &text)
{
    writeStream(stdout, text.toUtf8());
}

QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool parseArguments(QCommandLineParser &parser, const QString &command, const QStringList &args)
{
    // Makes -format mean --format and not a bundle of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The parser expects the program name first.
    if (parser.parse(QStringList{QStringLiteral("qarvel-cli")} + args))
        return true;
    fail(command, parser.errorText());
    return false;
}

bool expectPositional(const QCommandLineParser &parser, const QString &command, int count,
                      const QString &what)
{
    const QStringList given = parser.positionalArguments();
    if (given.size() == count)
        return true;
    // Names the first argument too many: with count 1 and two given, that is given.at(1).
    if (given.size() < count)
        fail(command, QStringLiteral("missing %1 (see qarvel-cli --help)").arg(what));
    else
        fail(command, QStringLiteral("unexpected argument '%1'").arg(given.at(count)));
    return false;
}

QCommandLineOption speedOfSoundOption()
{
    return QCommandLineOption(QStringLiteral("speed-of-sound"),
                              QStringLiteral("Speed of sound in m/s (default 344)."),
                              QStringLiteral("C"));
}

bool applySpeedOfSound(const QCommandLineParser &parser)
{
    // Set before the option is looked at, so a missing or refused value leaves 344 and not
    // something from earlier.
    pp::g_C = 344.0;
    if (!parser.isSet(QStringLiteral("speed-of-sound")))
        return true;
    const QString text = parser.value(QStringLiteral("speed-of-sound"));
    const std::optional<double> c = parseNumber(text);
    if (!c || *c <= 0) {
        fail(QStringLiteral("--speed-of-sound"),
             QStringLiteral("'%1' is not a positive speed in m/s").arg(text));
        return false;
    }
    pp::g_C = *c;
    return true;
}

bool readFile(const QString &path, QByteArray &bytes, QString *error)
{
    // Only regular files, and a bound on what is read, so that a device or a pipe given as FILE
    // ends in an error instead of reading for ever. Real inputs are kilobytes to megabytes.
    return userfile::readRegularFile(path, userfile::kMaxCsvFileBytes, bytes, error) ==
           userfile::ReadStatus::Ok;
}

std::optional<QList<BoxModel>> loadModels(const QString &path, bool *isProject)
{
    QByteArray bytes;
    QString error;
    if (!readFile(path, bytes, &error)) {
        fail(path, error);
        return std::nullopt;
    }
    const bool project = fileKind(path, bytes) == FileKind::Project;
    // Set before the content is parsed, so the caller also learns the kind when loading then
    // fails; it stays untouched when the file cannot be read.
    if (isProject)
        *isProject = project;
    const boxmodelio::LoadResult r =
        project ? boxmodelio::loadTsproj(bytes) : boxmodelio::loadTsbox(bytes);
    if (!r.ok) {
        fail(path, r.error);
        return std::nullopt;
    }
    if (boxmodelio::isNewerFormat(r))
        warn(path, boxmodelio::newerFormatText(r.version));
    return r.models;
}

} // namespace cli
