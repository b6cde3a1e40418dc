#pragma once

#include "engine/boxmodel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// Model files (.tsbox, one model) and project files (.tsproj, every model of the page): JSON
// documents with an envelope {"type", "version", "model" | "models"} around one object per
// model whose keys are the BoxModel field names.
namespace boxmodelio {

// The newest format this build fully understands. Files without "version" are format 1.
inline constexpr int kFormatVersion = 3;
// What a file of models that use none of the newer features is written as, so that such files
// stay the files older builds wrote and read.
inline constexpr int kBaseFormatVersion = 2;

// The format a file needs to keep what its models use: 3 where a model has a feature that a
// build reading format 2 would drop without a word (it warns of a newer format instead), else
// kBaseFormatVersion. The features are listed in one place, boxmodelformat.cpp.
int formatVersionFor(const BoxModel &m);
int formatVersionFor(const QList<BoxModel> &models);

// The longest model name a file may carry. Real names are a few dozen characters; a longer one
// is refused rather than shown in every list, legend and title.
inline constexpr int kMaxNameLength = 10000;

struct LoadResult
{
    bool ok = false;        // false until a load succeeds
    QString error;          // message of a failed load, shown to the user as it stands
    int version = 1;        // format version of the file, 1 until an envelope was read
    QList<BoxModel> models; // empty whenever ok is false
};

// One model as a JSON object: every saved field, with the legacy keys "isVented" and
// "isInfiniteBaffle" beside "encType" so that older readers still see the enclosure type.
// "chain" and "amplifier" are written only when the model has stages or a stated amplifier, the
// one-coil values only for a driver with two coils.
QJsonObject modelToJson(const BoxModel &m);

// Reads a model object: a missing key or one of the wrong JSON type gives the default, ranged
// integers are clamped, and older files' keys are honoured. The derived results start at 0.
BoxModel modelFromJson(const QJsonObject &o);

QJsonObject tsboxDocument(const BoxModel &m);
QJsonObject tsprojDocument(const QList<BoxModel> &models);

// Parse a whole file's bytes. A failure carries the message and no models; a model name longer
// than kMaxNameLength fails the whole file.
LoadResult loadTsbox(const QByteArray &bytes);
LoadResult loadTsproj(const QByteArray &bytes);

// Read a file and load it; a file that cannot be opened fails with "Cannot open file.". Only a
// regular file of at most userfile::kMaxModelFileBytes is read; anything else is refused with
// the reason.
LoadResult loadTsboxFile(const QString &path);
LoadResult loadTsprojFile(const QString &path);

// A file written by a newer build loads anyway (unknown keys are ignored); the page warns the
// user with this title and text.
bool isNewerFormat(const LoadResult &r);
QString newerFormatTitle();
QString newerFormatText(int fileVersion);

// Write the document as indented UTF-8 JSON through a temporary file that replaces the target
// only once completely written, so a failed or interrupted save leaves any existing file as it
// was. On failure *error (when given) holds the reason.
bool saveTsbox(const QString &path, const BoxModel &m, QString *error = nullptr);
bool saveTsproj(const QString &path, const QList<BoxModel> &models, QString *error = nullptr);

// A model or driver name reduced to characters that are safe in a file name on every system;
// "enclosure" when nothing is left.
QString sanitizeFilename(const QString &text);

// The make of the driver with the given database id, or an empty string when it is unknown
// (no such driver, or the database is closed).
using DriverMakeLookup = std::function<QString(qint64 driverId)>;

// Default base name of a project file: "<model count>x_<makes>" from the makes of the bound
// drivers, or "enclosure" when no make is known. An empty lookup knows no make.
QString deriveProjectFileBaseName(const QList<BoxModel> &models, const DriverMakeLookup &makeOf);

} // namespace boxmodelio
