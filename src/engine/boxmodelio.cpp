#include "engine/boxmodelio.h"

#include "engine/linedesignjson.h"
#include "engine/userfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLatin1StringView>

// The file envelope and the file operations: parsing and checking a document's outer object,
// building the two document kinds, and writing them safely.

namespace boxmodelio {
namespace {

using L1 = QLatin1StringView;

enum class Payload { Object, Array };

// Parses the bytes and checks that the top-level object has the expected "type" and carries its
// payload key with the payload's JSON type (an object for a model file, an array for a
// project). On success fills result.version and returns the top-level object in *root.
bool openEnvelope(const QByteArray &bytes, L1 type, L1 payloadKey, Payload payload,
                  LoadResult &result, QJsonObject *root)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error = QStringLiteral("Not valid JSON: ") + parseError.errorString();
        return false;
    }
    const QJsonObject top = doc.object();
    const QJsonValue body = top.value(payloadKey);
    const bool bodyFits = payload == Payload::Object ? body.isObject() : body.isArray();
    if (top.value(L1("type")).toString() != type || !bodyFits) {
        result.error = QStringLiteral("Not a valid .%1 file.").arg(type);
        return false;
    }
    result.version = top.value(L1("version")).toInt(1);
    *root = top;
    return true;
}

// Refuses the file when a model's name is too long to be a name, its signal chain longer than
// any chain the program builds, or its line made of more segments than any line it draws.
bool namesFit(LoadResult &result)
{
    for (const BoxModel &m : std::as_const(result.models)) {
        if (m.name.size() > kMaxNameLength) {
            result.models.clear();
            result.error = QStringLiteral("A model name is longer than %1 characters; the file "
                                          "was not loaded.")
                               .arg(kMaxNameLength);
            return false;
        }
        if (m.chain.size() > signalchain::kMaxStages) {
            result.models.clear();
            result.error = QStringLiteral("A model's signal chain has more than %1 stages; the "
                                          "file was not loaded.")
                               .arg(signalchain::kMaxStages);
            return false;
        }
        if (m.line.segments.size() > kMaxLineSegments) {
            result.models.clear();
            result.error = QStringLiteral("A model's line has more than %1 segments; the file "
                                          "was not loaded.")
                               .arg(kMaxLineSegments);
            return false;
        }
    }
    return true;
}

LoadResult loadFile(const QString &path, LoadResult (*load)(const QByteArray &))
{
    QByteArray bytes;
    QString error;
    const userfile::ReadStatus status =
        userfile::readRegularFile(path, userfile::kMaxModelFileBytes, bytes, &error);
    if (status != userfile::ReadStatus::Ok) {
        LoadResult failed;
        // A file that cannot be opened keeps the short message the pages have always shown; a
        // device, a FIFO or an oversized file says why it was refused.
        failed.error = status == userfile::ReadStatus::CannotOpen
                           ? QStringLiteral("Cannot open file.")
                           : error;
        return failed;
    }
    return load(bytes);
}

// The envelope's "type" and "version" lead the text, ahead of the models (a JSON object would
// sort them after "model" and "models"): the desktop recognises a file by the first few
// kilobytes only, and a project of a few models is longer than that.
QByteArray documentText(const QJsonObject &doc)
{
    QJsonObject payload = doc;
    payload.remove(L1("type"));
    payload.remove(L1("version"));
    const QByteArray type =
        QJsonDocument(QJsonArray{doc.value(L1("type"))}).toJson(QJsonDocument::Compact);
    QByteArray text = "{\n    \"type\": " + type.mid(1, type.size() - 2) +
                      ",\n    \"version\": " + QByteArray::number(doc.value(L1("version")).toInt());
    const QByteArray rest = QJsonDocument(payload).toJson(QJsonDocument::Indented);
    // rest is "{\n    \"model\": …\n}\n": its members follow the two keys.
    return payload.isEmpty() ? text + "\n}\n" : text + ",\n" + rest.mid(2);
}

bool writeDocument(const QString &path, const QJsonObject &doc, QString *error)
{
    return userfile::writeAtomically(path, documentText(doc), error, true);
}

} // namespace

QJsonObject tsboxDocument(const BoxModel &m)
{
    return QJsonObject{
        {L1("type"), L1("tsbox")},
        {L1("version"), formatVersionFor(m)},
        {L1("model"), modelToJson(m)},
    };
}

QJsonObject tsprojDocument(const QList<BoxModel> &models)
{
    QJsonArray array;
    for (const BoxModel &m : models)
        array.append(modelToJson(m));
    return QJsonObject{
        {L1("type"), L1("tsproj")},
        {L1("version"), formatVersionFor(models)},
        {L1("models"), array},
    };
}

LoadResult loadTsbox(const QByteArray &bytes)
{
    LoadResult result;
    QJsonObject root;
    if (!openEnvelope(bytes, L1("tsbox"), L1("model"), Payload::Object, result, &root))
        return result;
    result.models.append(modelFromJson(root.value(L1("model")).toObject()));
    result.ok = namesFit(result);
    return result;
}

LoadResult loadTsproj(const QByteArray &bytes)
{
    LoadResult result;
    QJsonObject root;
    if (!openEnvelope(bytes, L1("tsproj"), L1("models"), Payload::Array, result, &root))
        return result;
    // An element that is not an object reads as an empty object, i.e. a default model, so that
    // the positions of the other models (and their palette colours) stay as saved.
    const QJsonArray array = root.value(L1("models")).toArray();
    result.models.reserve(array.size());
    for (const QJsonValue &v : array)
        result.models.append(modelFromJson(v.toObject()));
    result.ok = namesFit(result);
    return result;
}

LoadResult loadTsboxFile(const QString &path)
{
    return loadFile(path, &loadTsbox);
}

LoadResult loadTsprojFile(const QString &path)
{
    return loadFile(path, &loadTsproj);
}

bool isNewerFormat(const LoadResult &r)
{
    return r.ok && r.version > kFormatVersion;
}

QString newerFormatTitle()
{
    return QStringLiteral("Newer file format");
}

QString newerFormatText(int fileVersion)
{
    return QStringLiteral("This file was saved by a newer Qarvel (format v%1; this build reads "
                          "v%2). Unknown settings were ignored.")
        .arg(fileVersion)
        .arg(kFormatVersion);
}

bool saveTsbox(const QString &path, const BoxModel &m, QString *error)
{
    return writeDocument(path, tsboxDocument(m), error);
}

bool saveTsproj(const QString &path, const QList<BoxModel> &models, QString *error)
{
    return writeDocument(path, tsprojDocument(models), error);
}

} // namespace boxmodelio
