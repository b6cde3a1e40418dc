#pragma once

#include "engine/boxmodel.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// What every subcommand shares: exit statuses, messages, JSON output, argument checks and
// loading model files.
namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 2;   // bad input, unreadable file, failed write
inline constexpr int kExitRefused = 3; // an alignment that does not suit the driver

// Writes "qarvel-cli: <subject>: <reason>" to stderr and returns kExitError. An empty subject
// leaves that part out.
int fail(const QString &subject, const QString &reason);
// The same line as a warning that does not stop the command.
void warn(const QString &subject, const QString &reason);

// JSON on stdout, indented unless asked otherwise.
void printJson(const QJsonDocument &doc,
               QJsonDocument::JsonFormat format = QJsonDocument::Indented);
// Text on stdout as it stands.
void printText(const QString &text);

// A number for JSON output, or null when it is not finite (JSON has no NaN or infinity).
QJsonValue number(double v);

// A number typed on the command line: C-locale digits, finite. Empty when it does not read.
std::optional<double> parseNumber(const QString &text);

// Parses the subcommand's arguments (without the program and subcommand names). On an unknown
// option or a missing value prints the parser's message and returns false.
bool parseArguments(QCommandLineParser &parser, const QString &command, const QStringList &args);

// Checks that exactly `count` positional arguments were given; prints what is wrong otherwise.
bool expectPositional(const QCommandLineParser &parser, const QString &command, int count,
                      const QString &what);

// --speed-of-sound C: sets pp::g_C (default 344 m/s). False after printing the reason when the
// value is not a positive number.
QCommandLineOption speedOfSoundOption();
bool applySpeedOfSound(const QCommandLineParser &parser);

// Reads a whole regular file of at most 256 MB. False with *error set ("Cannot open file." and
// the system's reason, or why the file was refused).
bool readFile(const QString &path, QByteArray &bytes, QString *error);

// The models of a .tsbox (one) or .tsproj (all) file, chosen by the file's extension or, for
// any other extension, by the envelope's "type". Prints the reason and returns nothing when
// the file cannot be read or is not a valid model or project file; warns about files written
// by a newer format. *isProject (when given) tells which kind was read.
std::optional<QList<BoxModel>> loadModels(const QString &path, bool *isProject = nullptr);

} // namespace cli
