/*
 * Checks how a model's signal chain, made of the subsonic high-pass, the stages after it and the
 * amplifier, shows up in the output of the chain, curves and results commands. Each test builds a
 * BoxModel in code, writes it to the shared temporary folder through saved(), runs qarvel-cli on
 * that path and compares the output with the values or names it expects. seriesOf and valueAt pick
 * single curve values out of the JSON. The folder and the program are checked in initTestCase,
 * before the tests write or run anything.
 */
#include "tst_cli_support.h"

#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"
#include "support/woofers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

SignalStage peaking(double f, double gainDb, double q)
{
    SignalStage s;
    s.kind = SignalStage::Peaking;
    s.freq_Hz = f;
    s.gain_dB = gainDb;
    s.q = q;
    return s;
}

// The 12-inch woofer in a closed 40 L box behind a 24 dB/oct subsonic at 20 Hz and a +6 dB
// peak at 40 Hz (Q 1), on a 500 W / 4 ohm amplifier.
BoxModel chainedSub()
{
    BoxModel m = testdrivers::woofer12(BoxModel::Sealed);
    m.name = QStringLiteral("Chained sub");
    m.volumeL = 40;
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 20;
    m.chain = {peaking(40, 6, 1)};
    // 500 W into 4 ohm is sqrt(500 * 4) = 44.72 V RMS, the limit the chain command has to report.
    m.amplifier = {500, 4, 0, 0};
    return m;
}

// Qt's JSON accessors give empty values for a missing key or an index out of range, so a wrong
// model number yields an empty array here and NaN from valueAt.
QJsonArray seriesOf(const QJsonDocument &doc, int model)
{
    return doc.object().value("models").toArray().at(model).toObject().value("series").toArray();
}

// The y value of a named series at the grid point nearest f.
double valueAt(const QJsonArray &series, const QString &name, double f)
{
    for (const QJsonValue &s : series) {
        if (s.toObject().value("name").toString() != name)
            continue;
        double best = NAN, distance = INFINITY;
        for (const QJsonValue &p : s.toObject().value("points").toArray()) {
            // Distance is taken as a frequency ratio, so 20 Hz and 80 Hz are equally far from 40
            // Hz; on a tie the earlier point is kept.
            const double d = std::abs(std::log(p.toArray().at(0).toDouble() / f));
            if (d < distance) {
                distance = d;
                best = p.toArray().at(1).toDouble();
            }
        }
        return best;
    }
    // NaN makes a comparison such as abs(x) < 0.05 false, so a missing series fails the test that
    // asked for it.
    return NAN;
}

} // namespace

class TestCliChain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void chainResponseOfTheStages();
    void delayShowsInPhaseAndDelay();
    void curvesAndResultsFollowTheChain();
    void maximumSplNamesTheAmplifier();
    void errors_data();
    void errors();

private:
    QString saved(const QString &name, const QList<BoxModel> &models);
    QTemporaryDir tmp;
};

void TestCliChain::initTestCase()
{
    QVERIFY(tmp.isValid());
    QVERIFY2(QFile::exists(cliPath()), qPrintable(cliPath()));
}

// One model is saved as a .tsbox, any other count as a .tsproj; the format follows the count and
// not the name, so the caller has to give the matching extension. A failed write gives an empty
// path.
QString TestCliChain::saved(const QString &name, const QList<BoxModel> &models)
{
    const QString path = tmp.filePath(name);
    const bool ok = models.size() == 1 ? boxmodelio::saveTsbox(path, models.first())
                                       : boxmodelio::saveTsproj(path, models);
    return ok ? path : QString();
}

// The subsonic high-pass is the chain's first stage; at 40 Hz the chain is the peak's +6 dB and
// the Butterworth's 10 log10(x^8 / (1 + x^8)) with x = 2.
void TestCliChain::chainResponseOfTheStages()
{
    const QString file = saved(QStringLiteral("sub.tsbox"), {chainedSub()});
    // Three points from 20 to 80 Hz in equal ratios are 20, 40 and 80 Hz, which puts the peak's
    // centre on the middle point; equal steps in Hz would put 50 Hz there.
    const CliRun r = runCli({QStringLiteral("chain"), file, QStringLiteral("--from"),
                             QStringLiteral("20"), QStringLiteral("--to"), QStringLiteral("80"),
                             QStringLiteral("--points"), QStringLiteral("3")});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject doc = outputJson(r).object();
    const QJsonArray stages = doc.value("stages").toArray();
    QCOMPARE(stages.size(), 2);
    QCOMPARE(stages[0].toObject().value("subsonic").toBool(), true);
    QCOMPARE(stages[0].toObject().value("order").toInt(), 4);
    QCOMPARE(stages[1].toObject().value("kind").toString(), QStringLiteral("peaking"));
    QVERIFY(std::abs(doc.value("amplifier").toObject().value("voltageLimit_Vrms").toDouble() -
                     std::sqrt(2000.0)) < 1e-9);
    const QJsonArray points = doc.value("points").toArray();
    QCOMPARE(points.size(), 3);
    const QJsonArray at40 = points[1].toArray();
    QVERIFY(std::abs(at40[0].toDouble() - 40.0) < 1e-9);
    // x = 40 / 20 = 2 and 2^8 = 256, so the high-pass takes off 0.017 dB and the expected level is
    // 5.983 dB.
    const double expected = 6.0 + 10.0 * std::log10(256.0 / 257.0);
    QVERIFY2(std::abs(at40[1].toDouble() - expected) < 1e-9,
             qPrintable(QString::number(at40[1].toDouble())));
}

// A 1 ms delay turns the phase by -36 degrees at 100 Hz and adds its 1 ms of group delay.
void TestCliChain::delayShowsInPhaseAndDelay()
{
    BoxModel m = testdrivers::woofer12(BoxModel::Sealed);
    SignalStage delay;
    delay.kind = SignalStage::Delay;
    delay.delay_ms = 1.0;
    m.chain = {delay};
    const QString file = saved(QStringLiteral("delay.tsbox"), {m});
    const CliRun r =
        runCli({QStringLiteral("chain"), file, QStringLiteral("--from"), QStringLiteral("50"),
                QStringLiteral("--to"), QStringLiteral("100"), QStringLiteral("--points"),
                QStringLiteral("2"), QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    // One header line and the points at 50 and 100 Hz; the comparison as text also pins the number
    // of decimals.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("frequency_Hz,level_dB,phase_deg,groupDelay_ms"));
    QCOMPARE(lines[2], QStringLiteral("100,0.000000,-36.0000,1.000000"));
}

// The same box with the chain and without: the SPL at 40 Hz differs by what the chain does
// there, and the results carry the system's f-3 beside the box's.
void TestCliChain::curvesAndResultsFollowTheChain()
{
    BoxModel plain = chainedSub();
    plain.name = QStringLiteral("Plain");
    // The subsonic filter is stored apart from the chain list, so both have to be cleared to leave
    // the bare box.
    plain.hpfOrder = BoxModel::HpfOff;
    plain.chain.clear();
    const QString file = saved(QStringLiteral("two.tsproj"), {chainedSub(), plain});
    const CliRun spl =
        runCli({QStringLiteral("curves"), file, QStringLiteral("--plot"), QStringLiteral("spl")});
    QCOMPARE(spl.exitCode, 0);
    const QJsonDocument doc = outputJson(spl);
    const double chained = valueAt(seriesOf(doc, 0), QStringLiteral("main"), 40.0);
    const double open = valueAt(seriesOf(doc, 1), QStringLiteral("main"), 40.0);
    // The margin of 0.05 dB leaves room for the nearest grid point not being exactly 40 Hz.
    QVERIFY2(std::abs(chained - open - (6.0 + 10.0 * std::log10(256.0 / 257.0))) < 0.05,
             qPrintable(QString::number(chained - open)));

    const CliRun res = runCli({QStringLiteral("results"), file});
    QCOMPARE(res.exitCode, 0);
    const QJsonArray results = outputJson(res).array();
    // A missing f3System would read as 0 and still differ from f3, so it is first checked to be
    // positive.
    QVERIFY(results[0].toObject().value("f3System").toDouble() > 0);
    QVERIFY(results[0].toObject().value("f3System").toDouble() !=
            results[0].toObject().value("f3").toDouble());
    QCOMPARE(results[1].toObject().value("f3System").toDouble(),
             results[1].toObject().value("f3").toDouble());
}

// The amplifier {500, 4, 0, 0} has to add a voltage-limit curve to the ceiling but no
// current-limit curve.
void TestCliChain::maximumSplNamesTheAmplifier()
{
    const QString file = saved(QStringLiteral("amp.tsbox"), {chainedSub()});
    const CliRun r = runCli(
        {QStringLiteral("curves"), file, QStringLiteral("--plot"), QStringLiteral("maxspl")});
    QCOMPARE(r.exitCode, 0);
    QStringList names;
    for (const QJsonValue &s : seriesOf(outputJson(r), 0))
        names << s.toObject().value("name").toString();
    QVERIFY2(names.contains(QStringLiteral("ceiling")), qPrintable(names.join(u',')));
    QVERIFY2(names.contains(QStringLiteral("ampVoltage")), qPrintable(names.join(u',')));
    QVERIFY(!names.contains(QStringLiteral("ampCurrent")));
}

// The expected text is just the option's name, so these rows pin which option is blamed and leave
// the wording free; a start above the end is blamed on --from.
void TestCliChain::errors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("no frequency") << QStringList{"--from", "0"} << "--from";
    QTest::newRow("upside down") << QStringList{"--from", "200", "--to", "100"} << "--from";
    QTest::newRow("one point") << QStringList{"--points", "1"} << "--points";
    QTest::newRow("unknown format") << QStringList{"--format", "xml"} << "--format";
    QTest::newRow("no such model") << QStringList{"--model", "7"} << "--model";
}

void TestCliChain::errors()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    // Each row writes the same one-model file again, so model 7 does not exist in it.
    const QString file = saved(QStringLiteral("err.tsbox"), {chainedSub()});
    const CliRun r = runCli(QStringList{QStringLiteral("chain"), file} + options);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine() && r.errText().contains(message), qPrintable(r.errText()));
}

QTEST_GUILESS_MAIN(TestCliChain)
#include "tst_cli_chain.moc"
