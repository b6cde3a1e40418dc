#include "engine/alignments.h"
#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"
#include "engine/cabingain.h"
#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"
#include "engine/metrics.h"
#include "engine/portgeometry.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

// Values no sane driver has, arriving through a model file, a database row or a typed field:
// every computation finishes, and what reaches an axis is a number the plot can draw.
class TestEngineHostile : public QObject
{
    Q_OBJECT
private slots:
    void absurdDriverValues_data();
    void absurdDriverValues();
    void absurdCabinEnvironment_data();
    void absurdCabinEnvironment();
    void hugeProjectLoads();
    void deeplyNestedJsonIsRefused();
    void rewWithAbsurdLines();
};

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

BoxModel modelWithEverything(double v, int encType)
{
    BoxModel m;
    m.encType = encType;
    for (double *field : {&m.fs, &m.Vas_L, &m.Qts, &m.Qes, &m.Qms, &m.Re, &m.mms_g, &m.BL,
                          &m.Sd_cm2, &m.xmax_mm, &m.xlim_mm, &m.pe_W})
        *field = v;
    m.hpfOrder = BoxModel::Hpf24dB;
    m.design.width_mm = 500;
    m.design.height_mm = 900;
    return m;
}

// A sound model with one value replaced.
BoxModel modelWithOne(double v, int encType)
{
    BoxModel m;
    m.encType = encType;
    m.fs = 30;
    m.Vas_L = 60;
    m.Qts = 0.38;
    m.Qes = 0.42;
    m.Qms = 4;
    m.Re = 3.4;
    m.mms_g = 90;
    m.BL = 12;
    m.Sd_cm2 = 330;
    m.xmax_mm = 10;
    m.xlim_mm = 15;
    m.pe_W = 300;
    m.volumeL = v;
    m.fb = v;
    m.portWidth_mm = v;
    // An open baffle's board and frame.
    m.design.width_mm = 500;
    m.design.height_mm = 900;
    m.design.baffleFrame = BoxDesign::UFrame;
    m.design.wingDepth_mm = std::isfinite(v) ? std::min(std::abs(v), 1e4) : v;
    return m;
}

// A zero-length axis passes, since min may equal max. The tick limit catches a step that is tiny
// against the span: both can be finite and still ask for far too many ticks.
bool rangeDrawable(const plotaxis::Range &r)
{
    return std::isfinite(r.min) && std::isfinite(r.max) && std::isfinite(r.step) &&
           r.min <= r.max && r.ticks.size() < 10000;
}

} // namespace

void TestEngineHostile::absurdDriverValues_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("finite");
    const QList<std::pair<const char *, double>> values = {{"NaN", kNaN},      {"+inf", kInf},
                                                           {"-inf", -kInf},    {"1e308", 1e308},
                                                           {"-1e308", -1e308}, {"1e-308", 1e-308}};
    const QList<std::pair<const char *, int>> types = {
        {"sealed", BoxModel::Sealed},     {"vented", BoxModel::Vented},
        {"ib", BoxModel::InfiniteBaffle}, {"bp4", BoxModel::Bandpass4},
        {"bp6", BoxModel::Bandpass6},     {"ob", BoxModel::OpenBaffle}};
    for (const auto &[vName, v] : values) {
        for (const auto &[tName, t] : types) {
            QTest::addRow("driver %s, %s", vName, tName)
                << modelWithEverything(v, t) << !std::isinf(v);
            QTest::addRow("box %s, %s", vName, tName) << modelWithOne(v, t) << !std::isinf(v);
        }
    }
}

void TestEngineHostile::absurdDriverValues()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, finite);
    BoxModel stored = model;
    // The results are stored before effectiveModel() is called, so the plot input is made from a
    // model that already holds them.
    storeResults(stored, computeResults(stored));

    curves::PlotInput in;
    in.models = {effectiveModel(stored)};
    in.currentIndex = 0;
    in.power = 100;
    const cabingain::CabinEnv cabin;
    const curves::VoltageData volt = curves::voltageData(in);
    // The list is built for infinite rows too, so the curves have to return there even though
    // their ranges are not checked.
    const QList<plotaxis::Range> ranges = {curves::splData(in, cabin).yRange,
                                           curves::groupDelayData(in).yRange,
                                           volt.vRange,
                                           volt.iRange,
                                           volt.zRange,
                                           curves::excursionData(in).yRange,
                                           curves::portVelocityData(in).yRange,
                                           curves::maxSplData(in).yRange};
    // Infinities cannot reach a model: JSON has none, and the driver store and the CSV reader
    // read them as missing. Finite extremes and NaN must still give axes that can be drawn.
    if (finite) {
        for (const plotaxis::Range &r : ranges)
            QVERIFY(rangeDrawable(r));
    }
    for (double f : {10.0, 100.0, 1000.0}) {
        curves::splCursor(in, cabin, f);
        curves::groupDelayCursor(in, f);
        curves::voltageCursor(in, f);
        curves::excursionCursor(in, f);
        curves::portVelocityCursor(in, f);
        curves::maxSplCursor(in, f);
    }

    const BoxModel eff = effectiveModel(stored);
    alignBessel(eff);
    alignButterworth(eff);
    alignB4(eff);
    alignBP4Flat(eff);
    alignBP6Flat(eff);

    // Only rows from modelWithOne() bring v here; the driver rows use the default volume, tuning
    // and port width.
    portgeometry::PortInput port;
    port.volumeL = stored.volumeL;
    port.fb = stored.fb;
    port.width_mm = stored.portWidth_mm;
    portgeometry::compute(port);
}

void TestEngineHostile::absurdCabinEnvironment_data()
{
    // As a hand-edited settings file could store them; the manager's fields would clamp them,
    // but the combo hands stored values to the plot as they are.
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("huge gain") << QByteArray(R"([{"name":"a","f0":30,"Q":3,"gain":1e308}])");
    QTest::newRow("huge negative gain")
        << QByteArray(R"([{"name":"a","f0":30,"Q":3,"gain":-1e308}])");
    // This row and the two after it leave out the gain, and the test still expects the entry to be
    // read as one environment.
    QTest::newRow("tiny f0 and Q") << QByteArray(R"([{"name":"a","f0":1e-308,"Q":1e-308}])");
    QTest::newRow("huge f0 and Q") << QByteArray(R"([{"name":"a","f0":1e308,"Q":1e308}])");
    QTest::newRow("negative f0 and Q") << QByteArray(R"([{"name":"a","f0":-30,"Q":-3}])");
}

void TestEngineHostile::absurdCabinEnvironment()
{
    QFETCH(QByteArray, stored);
    const QList<cabingain::NamedCabinEnv> envs = cabingain::envsFromJson(stored);
    // A dropped entry has to fail here, because first() must not be called on an empty list.
    QCOMPARE(envs.size(), 1);
    curves::PlotInput in;
    in.models = {effectiveModel(modelWithOne(40, BoxModel::Vented))};
    in.currentIndex = 0;
    const curves::SplData spl = curves::splData(in, envs.first().env());
    QVERIFY(rangeDrawable(spl.yRange));
    for (double f : {10.0, 35.0, 1000.0})
        curves::splCursor(in, envs.first().env(), f);
}

void TestEngineHostile::hugeProjectLoads()
{
    // 100,000 models: the reader takes them all, in order, without a quadratic step.
    QByteArray json = "{\"type\":\"tsproj\",\"version\":2,\"models\":[";
    for (int i = 0; i < 100000; ++i) {
        if (i)
            json += ',';
        // The name carries the index and the volume cycles from 10 to 99, so the last entry shows
        // whether the models kept their places and values.
        json += "{\"name\":\"m" + QByteArray::number(i) +
                "\",\"volumeL\":" + QByteArray::number(i % 90 + 10) + '}';
    }
    json += "]}";
    const boxmodelio::LoadResult r = boxmodelio::loadTsproj(json);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.models.size(), 100000);
    QCOMPARE(r.models.last().name, QStringLiteral("m99999"));
    QCOMPARE(r.models.last().volumeL, 19.0); // 99999 % 90 + 10
}

void TestEngineHostile::deeplyNestedJsonIsRefused()
{
    // Nesting far beyond what any file of ours has is refused as invalid JSON instead of
    // exhausting the stack.
    for (int depth : {2000, 200000}) {
        // The brackets are balanced in both texts, so depth is the only reason to refuse them as
        // JSON. A depth of 2 would put {"a":{"a":1}} into the project's model list.
        QByteArray arrays = "{\"type\":\"tsbox\",\"model\":";
        arrays += QByteArray(depth, '[') + QByteArray(depth, ']') + '}';
        QByteArray objects = "{\"type\":\"tsproj\",\"models\":[";
        for (int i = 0; i < depth; ++i)
            objects += "{\"a\":";
        objects += '1' + QByteArray(depth, '}') + "]}";
        for (const boxmodelio::LoadResult &r :
             {boxmodelio::loadTsbox(arrays), boxmodelio::loadTsproj(objects)}) {
            QVERIFY(!r.ok);
            // The prefix shows that the text was refused as JSON and not by a later check on the
            // type or the model.
            QVERIFY2(r.error.startsWith(QStringLiteral("Not valid JSON: ")), qPrintable(r.error));
        }
        // This reader returns no error text, so a refusal shows as an empty list.
        QVERIFY(cabingain::envsFromJson(QByteArray(depth, '[') + QByteArray(depth, ']')).isEmpty());
    }
}

void TestEngineHostile::rewWithAbsurdLines()
{
    // A billion-hertz line, NaN and infinite levels and absurd magnitudes among real data: the
    // unreadable lines are skipped and the fit comes from the others.
    QString nearfield = QStringLiteral("* REW export\n");
    QString listening = nearfield;
    for (int i = 0; i <= 120; ++i) {
        const double f = 10.0 * std::pow(50.0, i / 120.0);
        const double x = f / 40.0;
        // The cabin curve of 40 Hz, Q 1.5 and +8 dB, floored smoothly at 0 dB.
        const double b = 8 - 10 * std::log10((1 - x * x) * (1 - x * x) + (x / 1.5) * (x / 1.5));
        const double cabin = (b + std::sqrt(b * b + 4)) / 2;
        nearfield += QStringLiteral("%1 %2\n").arg(f, 0, 'g', 10).arg(90.0);
        listening += QStringLiteral("%1 %2\n").arg(f, 0, 'g', 10).arg(90.0 + cabin, 0, 'g', 10);
    }
    const QString junk = QStringLiteral(
        "1000000000 95\n40 nan\n41 NaN\n42 inf\n43 -inf\nnan 90\ninf 90\n1e400 90\n44 1e400\n");
    QList<double> freqs, values;
    QVERIFY(cabingain::parseRewExport(nearfield + junk, freqs, values));
    QCOMPARE(freqs.size(), 122); // 121 points and the billion-hertz line
    QCOMPARE(freqs.last(), 1e9);

    const cabingain::CabinFit fit = cabingain::fitFromSweepPair(nearfield + junk, listening + junk);
    QVERIFY(fit.ok);
    QVERIFY(std::isfinite(fit.gain) && std::isfinite(fit.rms));
    QVERIFY2(std::abs(fit.f0 - 40) < 2 && std::abs(fit.Q - 1.5) < 0.3,
             qPrintable(QStringLiteral("f0 %1 Q %2").arg(fit.f0).arg(fit.Q)));

    // Levels so large that the difference overflows: a failed fit, not a NaN one.
    const QString huge = QStringLiteral("10 1e308\n50 -1e308\n400 1e308\n");
    const QString opposite = QStringLiteral("10 -1e308\n50 1e308\n400 -1e308\n");
    const cabingain::CabinFit overflow = cabingain::fitFromSweepPair(huge, opposite);
    QVERIFY(!overflow.ok);
    QCOMPARE(overflow.gain, 6.0);
}

QTEST_GUILESS_MAIN(TestEngineHostile)
#include "tst_engine_hostile.moc"
