#include "tst_cli_support.h"

#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"
#include "support/lumpedbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A 12-inch woofer in 60 L, sealed, in the given space with or without the piston's load.
BoxModel sealed(const char *name, int space, bool load)
{
    BoxModel m = lumpedbox::inBox(lumpedbox::twelveInch(), BoxModel::Sealed, 60);
    m.name = QString::fromLatin1(name);
    m.autoName = false;
    m.radiationSpace = space;
    m.radiationLoad = load;
    return m;
}

// The main SPL series of each model: its points' levels, dB.
QList<QList<double>> splLevels(const QJsonObject &doc)
{
    QList<QList<double>> out;
    for (const QJsonValue &m : doc.value("models").toArray()) {
        const QJsonArray points =
            m.toObject().value("series").toArray().at(0).toObject().value("points").toArray();
        QList<double> y;
        for (const QJsonValue &p : points)
            y.append(p.toArray().at(1).toDouble());
        out.append(y);
    }
    return out;
}

} // namespace

class TestCliRadiation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(tmp.isValid()); }
    void resultsAndCurvesReadTheSpaceAndLoad();

private:
    QTemporaryDir tmp;
};

// The file's space moves the sensitivity and every level by the ideal gain of a corner,
// 20*log10(4) dB, with the fixed air load; the piston's load changes the curve's shape.
void TestCliRadiation::resultsAndCurvesReadTheSpaceAndLoad()
{
    const QString path = tmp.filePath(QStringLiteral("spaces.tsproj"));
    QVERIFY(boxmodelio::saveTsproj(path, {sealed("wall", BoxModel::HalfSpace, false),
                                          sealed("corner", BoxModel::EighthSpace, false),
                                          sealed("corner, loaded", BoxModel::EighthSpace, true)}));
    const double corner = 20.0 * std::log10(4.0);

    const CliRun results = runCli({QStringLiteral("results"), path});
    QCOMPARE(results.exitCode, 0);
    const QJsonArray r = outputJson(results).array();
    QCOMPARE(r.size(), 3);
    const double wall = r.at(0).toObject().value("splRef").toDouble();
    QVERIFY(std::abs(r.at(1).toObject().value("splRef").toDouble() - wall - corner) < 1e-9);
    QCOMPARE(r.at(1).toObject().value("f3").toDouble(), r.at(0).toObject().value("f3").toDouble());
    QVERIFY(r.at(2).toObject().value("f3").toDouble() != r.at(1).toObject().value("f3").toDouble());

    const CliRun curves =
        runCli({QStringLiteral("curves"), path, QStringLiteral("--plot"), QStringLiteral("spl")});
    QCOMPARE(curves.exitCode, 0);
    const QList<QList<double>> y = splLevels(outputJson(curves).object());
    QCOMPARE(y.size(), 3);
    QVERIFY(!y[0].isEmpty());
    QCOMPARE(y[1].size(), y[0].size());
    double shapeChange = 0;
    for (int i = 0; i < y[0].size(); ++i) {
        QVERIFY(std::abs(y[1][i] - y[0][i] - corner) < 1e-9);
        shapeChange = std::max(shapeChange, std::abs(y[2][i] - y[1][i]));
    }
    QVERIFY(shapeChange > 0.5);
}

QTEST_GUILESS_MAIN(TestCliRadiation)
#include "tst_cli_radiation.moc"
