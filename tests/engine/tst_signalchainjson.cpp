// The signal chain and the amplifier in model files: every kind of stage back as it was saved,
// the bounds the reader puts on what a file may carry, and the refusal of an over-long chain.

#include "engine/boxmodelio.h"
#include "engine/signalchainjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace boxmodelio;

// Feeds signal chain stages and amplifiers through the JSON readers and checks the values that
// come out. One path goes out through tsboxDocument and back through loadTsbox, so writer and
// reader are held against each other; the others hand JSON text or arrays built here to the
// readers alone, which allows input the writer need not produce. Qt Test runs a slot once for each
// row of its _data partner, and QFETCH finds a column by the name and type given to addColumn, so
// the two must agree. The metatype declarations let whole stages and amplifiers travel as columns.
Q_DECLARE_METATYPE(SignalStage)
Q_DECLARE_METATYPE(Amplifier)

namespace {

// Fills the fields of all kinds whatever the kind asked for, with values inside the reader's
// bounds (order 5 of 1 to 8, ripple 1.5 under 6). A value outside them would come back clamped and
// fail the round trip.
SignalStage stageOfKind(int kind)
{
    SignalStage s;
    s.kind = kind;
    s.alignment = SignalStage::Chebyshev;
    s.order = 5;
    s.freq_Hz = 33.5;
    s.passQ = 0.9;
    s.ripple_dB = 1.5;
    s.gain_dB = -4.25;
    s.q = 2.5;
    s.f0_Hz = 41;
    s.q0 = 0.95;
    s.fp_Hz = 19;
    s.qp = 0.6;
    s.delay_ms = 2.75;
    // Even kinds are switched on and odd ones off, so the rows between them start from both
    // states.
    s.enabled = kind % 2 == 0;
    return s;
}

// Wraps a chain in the envelope loadTsbox expects without going through a BoxModel or the writer,
// so the array reaches the loader exactly as the caller built it.
QByteArray modelFileWithChain(const QJsonArray &chain)
{
    QJsonObject model{{QStringLiteral("name"), QStringLiteral("sub")},
                      {QStringLiteral("chain"), chain}};
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("tsbox")},
                                     {QStringLiteral("version"), 2},
                                     {QStringLiteral("model"), model}})
        .toJson();
}

} // namespace

class TestSignalChainJson : public QObject
{
    Q_OBJECT
private slots:
    void everyKindRoundTrips_data();
    void everyKindRoundTrips();
    void stageReadRules_data();
    void stageReadRules();
    void unknownStagesAreLeftOut();
    void chainLengthIsBounded_data();
    void chainLengthIsBounded();
    void amplifierReadRules_data();
    void amplifierReadRules();
};

void TestSignalChainJson::everyKindRoundTrips_data()
{
    QTest::addColumn<SignalStage>("stage");
    // Indexed by the kind's enum value: the order here has to follow the enum, and a kind added to
    // it needs its name at the same place.
    const char *names[] = {"high-pass", "low-pass",  "Linkwitz transform",
                           "peaking",   "low shelf", "high shelf",
                           "gain",      "delay"};
    for (int kind = SignalStage::HighPass; kind <= SignalStage::Delay; ++kind)
        QTest::newRow(names[kind]) << stageOfKind(kind);
    // stageOfKind sets Chebyshev throughout, so the remaining alignments are reached only by these
    // rows.
    for (int a = SignalStage::Butterworth; a <= SignalStage::Chebyshev; ++a) {
        SignalStage s = stageOfKind(SignalStage::HighPass);
        s.alignment = a;
        QTest::addRow("high-pass, alignment %d", a) << s;
    }
}

// Through a whole model file and back, with the values of every other kind kept.
void TestSignalChainJson::everyKindRoundTrips()
{
    QFETCH(SignalStage, stage);
    BoxModel m;
    m.chain = {stage, stage};
    // The two stages differ in this flag alone, so both states are tried for each kind and a
    // swapped order would show.
    m.chain[1].enabled = !stage.enabled;
    const LoadResult r = loadTsbox(QJsonDocument(tsboxDocument(m)).toJson());
    // Has to come before first(): a refused file leaves the list of models empty.
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.models.first().chain, m.chain);
}

void TestSignalChainJson::stageReadRules_data()
{
    // Each row names one field and its value after reading. A number out of range moves to the
    // nearest bound (order 12 to 8, 0 to 1), while a value of the wrong type gives the default:
    // "15" as text becomes 20, neither 15 nor the lower bound of 1.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    QTest::newRow("order above 8")
        << QByteArray(R"({"kind":"lowPass","order":12})") << "order" << 8.0;
    QTest::newRow("order 0") << QByteArray(R"({"kind":"lowPass","order":0})") << "order" << 1.0;
    QTest::newRow("negative corner")
        << QByteArray(R"({"kind":"highPass","freq_Hz":-5})") << "freq_Hz" << 1.0;
    QTest::newRow("corner as text")
        << QByteArray(R"({"kind":"highPass","freq_Hz":"15"})") << "freq_Hz" << 20.0;
    // Unlike the peaking Q, which is raised to 0.1, a passQ this small becomes 0.
    QTest::newRow("tiny Q is the alignment's")
        << QByteArray(R"({"kind":"highPass","passQ":0.05})") << "passQ" << 0.0;
    QTest::newRow("huge ripple") << QByteArray(R"({"kind":"lowPass","ripple_dB":50})")
                                 << "ripple_dB" << 6.0;
    QTest::newRow("huge boost") << QByteArray(R"({"kind":"peaking","gain_dB":100})") << "gain_dB"
                                << 30.0;
    QTest::newRow("Q of 0") << QByteArray(R"({"kind":"peaking","q":0})") << "q" << 0.1;
    QTest::newRow("negative delay")
        << QByteArray(R"({"kind":"delay","delay_ms":-3})") << "delay_ms" << 0.0;
    QTest::newRow("target above 1 kHz")
        << QByteArray(R"({"kind":"linkwitzTransform","fp_Hz":5000})") << "fp_Hz" << 1000.0;
    QTest::newRow("enabled when unsaid") << QByteArray(R"({"kind":"gain"})") << "enabled" << 1.0;
    // An unknown alignment falls back and keeps its stage, whereas an unknown kind loses the stage
    // altogether.
    QTest::newRow("unknown alignment")
        << QByteArray(R"({"kind":"highPass","alignment":"elliptic"})") << "alignment"
        << double(SignalStage::Butterworth);
}

void TestSignalChainJson::stageReadRules()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(double, expected);
    const QList<SignalStage> chain =
        chainFromJson(QJsonArray{QJsonDocument::fromJson(json).object()});
    // Also catches a mistyped row: JSON that does not parse gives an empty object, which has no
    // kind and so yields no stage.
    QCOMPARE(chain.size(), 1);
    const SignalStage &s = chain.first();
    // Integers, the flag and the enum are widened to double so that a single column can hold every
    // expectation.
    const QHash<QString, double> values{{QStringLiteral("order"), double(s.order)},
                                        {QStringLiteral("freq_Hz"), s.freq_Hz},
                                        {QStringLiteral("passQ"), s.passQ},
                                        {QStringLiteral("ripple_dB"), s.ripple_dB},
                                        {QStringLiteral("gain_dB"), s.gain_dB},
                                        {QStringLiteral("q"), s.q},
                                        {QStringLiteral("delay_ms"), s.delay_ms},
                                        {QStringLiteral("fp_Hz"), s.fp_Hz},
                                        {QStringLiteral("enabled"), double(s.enabled)},
                                        {QStringLiteral("alignment"), double(s.alignment)}};
    // Without this a misspelt field would read as 0.0 from value() and pass in the rows that
    // expect 0.
    QVERIFY(values.contains(field));
    QCOMPARE(values.value(field), expected);
}

void TestSignalChainJson::unknownStagesAreLeftOut()
{
    // An unknown kind, a bare number and an object without a kind are each skipped on their own;
    // the gain and the delay around them survive in their order.
    const QJsonArray array = QJsonDocument::fromJson(R"([
        {"kind":"gain","gain_dB":3},
        {"kind":"allPass"},
        42,
        {"gain_dB":1},
        {"kind":"delay","delay_ms":1}
    ])")
                                 .array();
    const QList<SignalStage> chain = chainFromJson(array);
    QCOMPARE(chain.size(), 2);
    QCOMPARE(chain[0].kind, int(SignalStage::Gain));
    QCOMPARE(chain[1].kind, int(SignalStage::Delay));
    // A "chain" that is no array is no chain.
    QJsonObject model{{QStringLiteral("chain"), QStringLiteral("lots")}};
    QVERIFY(modelFromJson(model).chain.isEmpty());
}

void TestSignalChainJson::chainLengthIsBounded_data()
{
    QTest::addColumn<int>("stages");
    QTest::addColumn<bool>("loads");
    // The bound is inclusive: exactly kMaxStages loads, one more does not.
    QTest::newRow("the longest chain") << signalchain::kMaxStages << true;
    QTest::newRow("one stage more") << signalchain::kMaxStages + 1 << false;
    QTest::newRow("ten thousand stages") << 10000 << false;
}

// A longer chain than the program builds is refused with its reason rather than cut short.
void TestSignalChainJson::chainLengthIsBounded()
{
    QFETCH(int, stages);
    QFETCH(bool, loads);
    QJsonArray chain;
    // Every entry is a valid gain stage, so none is dropped as unknown and the count alone
    // decides.
    for (int i = 0; i < stages; ++i)
        chain.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("gain")}});
    const LoadResult r = loadTsbox(modelFileWithChain(chain));
    QCOMPARE(r.ok, loads);
    if (loads) {
        QCOMPARE(r.models.first().chain.size(), stages);
    } else {
        QVERIFY(r.models.isEmpty());
        // The 32 is spelled out rather than taken from kMaxStages, so this text must be kept in
        // step with the limit.
        QCOMPARE(r.error, QStringLiteral("A model's signal chain has more than 32 stages; the "
                                         "file was not loaded."));
    }
}

void TestSignalChainJson::amplifierReadRules_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Amplifier>("expected");
    // Shows the order of Amplifier's initialisers: rated power, rated load, maximum voltage,
    // maximum current.
    QTest::newRow("as written") << QByteArray(R"({"ratedPower_W":500,"ratedLoad_ohm":4,
                                                  "maxVoltage_Vrms":60,"maxCurrent_Arms":25})")
                                << Amplifier{500, 4, 60, 25};
    // Open means 0, the value of a default Amplifier; a key left out reads the same way.
    QTest::newRow("negatives are open")
        << QByteArray(R"({"ratedPower_W":-1,"maxCurrent_Arms":-2})") << Amplifier{};
    // Power stops at 1e6 W and load at 1000 ohm, each clamped by itself, while the two unstated
    // limits stay 0.
    QTest::newRow("absurd values end at their range")
        << QByteArray(R"({"ratedPower_W":1e12,"ratedLoad_ohm":1e9})") << Amplifier{1e6, 1000, 0, 0};
    QTest::newRow("text is open") << QByteArray(R"({"maxVoltage_Vrms":"60"})") << Amplifier{};
}

void TestSignalChainJson::amplifierReadRules()
{
    QFETCH(QByteArray, json);
    QFETCH(Amplifier, expected);
    QCOMPARE(amplifierFromJson(QJsonDocument::fromJson(json).object()), expected);
}

QTEST_GUILESS_MAIN(TestSignalChainJson)
#include "tst_signalchainjson.moc"
