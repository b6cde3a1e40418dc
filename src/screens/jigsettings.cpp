/*
 * Keeps the measurement setup and its calibrations in QSettings under "zmeasure/". load() and
 * save() are mirror images over one set of keys, so a field added to one needs its twin in the
 * other. A calibration is JSON under a hashed key that calibrationKey() derives from the setup,
 * which lets the results for several devices, rates and jigs lie side by side.
 */
#include "screens/jigsettings.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSettings>

namespace jigsettings {

// A value that was never stored falls back to the member's default in Setup, such as 48000 Hz; the
// two device ids have no default and come back empty.
Setup load()
{
    QSettings s;
    Setup d;
    d.inputId = s.value(QStringLiteral("zmeasure/inputId")).toByteArray();
    d.outputId = s.value(QStringLiteral("zmeasure/outputId")).toByteArray();
    d.sampleRate = s.value(QStringLiteral("zmeasure/sampleRate"), d.sampleRate).toInt();
    d.channelA = s.value(QStringLiteral("zmeasure/channelA"), d.channelA).toInt();
    d.channelB = s.value(QStringLiteral("zmeasure/channelB"), d.channelB).toInt();
    d.oneChannel = s.value(QStringLiteral("zmeasure/oneChannel"), d.oneChannel).toBool();
    d.powerAmplifier = s.value(QStringLiteral("zmeasure/powerAmplifier"), d.powerAmplifier).toBool();
    d.refOhm = s.value(QStringLiteral("zmeasure/refOhm"), d.refOhm).toDouble();
    d.levelDbfs = s.value(QStringLiteral("zmeasure/levelDbfs"), d.levelDbfs).toDouble();
    d.fullScaleVolts = s.value(QStringLiteral("zmeasure/fullScaleVolts"), d.fullScaleVolts).toDouble();
    d.checkOhm = s.value(QStringLiteral("zmeasure/checkOhm"), d.checkOhm).toDouble();
    return d;
}

void save(const Setup &d)
{
    QSettings s;
    s.setValue(QStringLiteral("zmeasure/inputId"), d.inputId);
    s.setValue(QStringLiteral("zmeasure/outputId"), d.outputId);
    s.setValue(QStringLiteral("zmeasure/sampleRate"), d.sampleRate);
    s.setValue(QStringLiteral("zmeasure/channelA"), d.channelA);
    s.setValue(QStringLiteral("zmeasure/channelB"), d.channelB);
    s.setValue(QStringLiteral("zmeasure/oneChannel"), d.oneChannel);
    s.setValue(QStringLiteral("zmeasure/powerAmplifier"), d.powerAmplifier);
    s.setValue(QStringLiteral("zmeasure/refOhm"), d.refOhm);
    s.setValue(QStringLiteral("zmeasure/levelDbfs"), d.levelDbfs);
    s.setValue(QStringLiteral("zmeasure/fullScaleVolts"), d.fullScaleVolts);
    s.setValue(QStringLiteral("zmeasure/checkOhm"), d.checkOhm);
}

// The channel numbers, R and the level take no part, so changing those finds the same calibration
// again. Changing how the text is put together would orphan the calibrations already stored.
QString calibrationKey(const Setup &setup)
{
    // The newlines keep neighbouring ids apart: without them "ab" with "c" and "a" with "bc" would
    // give one key.
    const QByteArray pair = setup.inputId + '\n' + setup.outputId + '\n' +
                            QByteArray::number(setup.sampleRate) +
                            (setup.oneChannel ? "\none" : "\ntwo");
    const QByteArray hash = QCryptographicHash::hash(pair,
                                                     QCryptographicHash::Sha1)
                                .toHex();
    return QStringLiteral("zmeasure/calibration/") + QString::fromLatin1(hash);
}

std::optional<zmeasure::Calibration> calibration(const Setup &setup)
{
    const QByteArray json = QSettings().value(calibrationKey(setup)).toByteArray();
    // Text that is there but does not parse reaches fromJson() as an empty object.
    if (json.isEmpty())
        return std::nullopt;
    return zmeasure::Calibration::fromJson(QJsonDocument::fromJson(json).object());
}

void storeCalibration(const Setup &setup, const zmeasure::Calibration &cal)
{
    QSettings().setValue(calibrationKey(setup),
                         QJsonDocument(cal.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace jigsettings
