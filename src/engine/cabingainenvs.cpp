/*
 * Turns the list of named cabin environments into compact JSON bytes for the settings store and
 * back. The settings functions only wrap or unwrap a QVariant around the JSON pair, so both routes
 * share one format and one set of reading rules.
 */
#include "engine/cabingain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace cabingain {

QByteArray envsToJson(const QList<NamedCabinEnv> &envs)
{
    QJsonArray array;
    for (const NamedCabinEnv &e : envs) {
        // QJsonObject keeps its keys sorted, so the insertion order here does not shape the
        // output. A non-finite number is written as null and reads back as its default.
        QJsonObject o;
        o.insert(QStringLiteral("name"), e.name);
        o.insert(QStringLiteral("f0"), e.f0);
        o.insert(QStringLiteral("Q"), e.Q);
        o.insert(QStringLiteral("gain"), e.gain);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QVariant envsToSettingsValue(const QList<NamedCabinEnv> &envs)
{
    return QVariant(envsToJson(envs));
}

QList<NamedCabinEnv> envsFromJson(const QByteArray &json)
{
    QList<NamedCabinEnv> envs;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return envs;
    const QJsonArray array = doc.array();
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject(); // a non-object reads as an empty object: no name
        NamedCabinEnv e;
        e.name = o.value(QStringLiteral("name")).toString();
        if (e.name.isEmpty())
            continue;
        // A value of another JSON type also takes the default, but zero or negative numbers pass
        // through; gainCurveDb then returns the plain gain for such an f0 or Q.
        e.f0 = o.value(QStringLiteral("f0")).toDouble(30.0);
        e.Q = o.value(QStringLiteral("Q")).toDouble(3.0);
        e.gain = o.value(QStringLiteral("gain")).toDouble(6.0);
        envs.append(e);
    }
    return envs;
}

QList<NamedCabinEnv> envsFromSettingsValue(const QVariant &value)
{
    // The store gives back a byte array; a text value (an edited settings file) reads the same.
    if (value.typeId() != QMetaType::QByteArray && value.typeId() != QMetaType::QString)
        return {};
    // Text is converted to UTF-8 here, the encoding the JSON parser expects.
    return envsFromJson(value.toByteArray());
}

} // namespace cabingain
