/*
 * Checks that `port --size-for` prints what the port sizing engine calculates. initTestCase()
 * saves a vented and a sealed model to one project file; sizesAsTheEngine() then builds the same
 * vented model in memory, sizes its port through the library and compares the result with the JSON
 * from the command. Both sides start from woofer(), so a change there moves them together. Bad
 * options must end with exit code 2 and nothing on stdout.
 */
#include "tst_cli_support.h"

#include "engine/boxmodelio.h"
#include "engine/modelstate.h"
#include "engine/portsizing.h"
#include "support/woofers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The shared 12-inch woofer behind a 24 Hz high-pass, with no Xlim or thermal limit.
BoxModel woofer(const QString &name, int encType)
{
    BoxModel m = testdrivers::woofer12(encType);
    m.name = name;
    m.xlim_mm = 0;
    m.pe_W = 0;
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 24;
    return m;
}

} // namespace

class TestCliPortSizing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sizesAsTheEngine_data();
    void sizesAsTheEngine();
    void errors_data();
    void errors();

private:
    QTemporaryDir tmp;
    // Written once and then only read by the tests.
    QString project;
};

void TestCliPortSizing::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
    project = tmp.filePath(QStringLiteral("ports.tsproj"));
    // The order matters: the tests take row 0 as the vented model and row 1 as the sealed one.
    QVERIFY(boxmodelio::saveTsproj(
        project, {woofer("Vented", BoxModel::Vented), woofer("Sealed", BoxModel::Sealed)}));
}

void TestCliPortSizing::sizesAsTheEngine_data()
{
    QTest::addColumn<QStringList>("options");
    // The enum is carried as an int, which Qt Test can store in a column without registering a
    // type.
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("width");
    // A round port has no width to give, so the column holds 0; the slot row repeats the number
    // passed to --slot-width.
    QTest::newRow("round port") << QStringList{"--size-for", "xmax"} << int(BoxModel::Round) << 0.0;
    QTest::newRow("slot 200 mm wide") << QStringList{"--size-for", "xmax", "--slot-width", "200"}
                                      << int(BoxModel::Rectangular) << 200.0;
}

// The vented model gets the engine's port with the tube length that tunes it; the sealed model
// says why it has none; the port geometry rows stay as without the option.
void TestCliPortSizing::sizesAsTheEngine()
{
    QFETCH(QStringList, options);
    QFETCH(int, shape);
    QFETCH(double, width);
    const CliRun r = runCli(QStringList{QStringLiteral("port"), project} + options);
    QCOMPARE(r.exitCode, 0);
    const QJsonArray rows = outputJson(r).array();
    QCOMPARE(rows.size(), 2);

    const BoxModel stored = woofer("Vented", BoxModel::Vented);
    // Derived values are recomputed and the effective model is taken before sizing. Sizing the
    // stored model directly could give other numbers than the command prints.
    const BoxModel eff = effectiveModel(modelstate::recomputed(stored, 344.0));
    const portsizing::Result expected = portsizing::sizeForExcursion(eff, {shape, width, false});
    // Without this, a failed sizing would supply meaningless expected values.
    QVERIFY(expected.ok);
    const QJsonObject sized = rows.at(0).toObject().value("sizedForExcursion").toObject();
    const bool slot = shape == BoxModel::Rectangular;
    QCOMPARE(sized.value("shape").toString(),
             slot ? QStringLiteral("slot") : QStringLiteral("round"));
    // One engine figure appears under two keys: for a slot the width is given and the height is
    // found, for a round port the diameter is found. QCOMPARE allows doubles only a tiny relative
    // difference, so the output must not be rounded to display precision.
    QCOMPARE(sized.value(slot ? "height_mm" : "diameter_mm").toDouble(), expected.size_mm);
    QCOMPARE(sized.value("power_W").toDouble(), expected.power_W);
    QCOMPARE(sized.value("peakVelocity_m_s").toDouble(), expected.peakVelocity);
    // The two limits are written out here rather than taken from the engine, so a change to either
    // has to be made here too.
    QCOMPARE(sized.value("velocityLimit_m_s").toDouble(), 17.0);
    QCOMPARE(sized.value("excursionLimit_mm").toDouble(), 9.0);
    // A missing length would read as 0 and fail as well.
    QVERIFY(sized.value("length_mm").toDouble() > 0);

    // A box that cannot be sized gets an error inside its own row; the command still exits with 0
    // and the vented row is complete.
    const QJsonObject sealed = rows.at(1).toObject().value("sizedForExcursion").toObject();
    QCOMPARE(sealed.value("error").toString(),
             QStringLiteral("Port sizing for excursion needs a vented box."));

    // A run without the option is the reference: the main port's data must be identical, and the
    // sizing key must be absent rather than empty.
    const CliRun plain = runCli({QStringLiteral("port"), project});
    QCOMPARE(rows.at(0).toObject().value("main"),
             outputJson(plain).array().at(0).toObject().value("main"));
    QVERIFY(!outputJson(plain).array().at(0).toObject().contains("sizedForExcursion"));
}

void TestCliPortSizing::errors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown limit")
        << QStringList{"--size-for", "xmin"} << "--size-for takes xmax or xlim";
    // Zero and text that is not a number are refused with the same message.
    QTest::newRow("zero slot width") << QStringList{"--size-for", "xmax", "--slot-width", "0"}
                                     << "--slot-width takes a positive width in mm";
    QTest::newRow("slot width text") << QStringList{"--size-for", "xmax", "--slot-width", "wide"}
                                     << "--slot-width takes a positive width in mm";
    // A slot width has no meaning without a sizing request, so it is an error rather than silently
    // ignored.
    QTest::newRow("slot width alone")
        << QStringList{"--slot-width", "100"} << "--slot-width needs --size-for";
}

void TestCliPortSizing::errors()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    // The project is the valid one from initTestCase(), so only the options can cause the failure.
    const CliRun r = runCli(QStringList{QStringLiteral("port"), project} + options);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.errText().contains(message), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCliPortSizing)
#include "tst_cli_portsizing.moc"
