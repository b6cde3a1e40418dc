/*
 * Feeds kept files to the readers of sweep text, measurement exports, model and project files,
 * driver lists and impedance curves. Each _data slot turns the files of a folder into rows of raw
 * bytes, and QtTest runs the slot of the same name once per row. A refused input ends most tests
 * early, once the refusal itself has been checked. An accepted one goes further: models and
 * projects are saved, read again and computed, so a value that loads but breaks later steps also
 * shows up.
 */
#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "driver/impedancecurve.h"
#include "engine/boxmodelio.h"
#include "engine/cabingain.h"
#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"
#include "engine/metrics.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <cmath>

// Inputs that once broke a reader of outside input, kept in tests/data/fuzz/<reader>/. Each is
// read again the way its fuzz target reads it, and must give a clean result: no crash, no
// sanitizer report, and the invariants the fuzz target checks.
class TestFuzzRegressions : public QObject
{
    Q_OBJECT
private slots:
    void sweepPair_data();
    void sweepPair();
    void rewExport_data();
    void rewExport();
    void modelFile_data();
    void modelFile();
    void projectFile_data();
    void projectFile();
    void driverFile_data();
    void driverFile();
    void impedanceExport_data();
    void impedanceExport();
};

namespace {

// One row per kept input of the reader's folder, named by the file.
void addKeptInputs(const QString &reader)
{
    // The column has to exist before the first row is added.
    QTest::addColumn<QByteArray>("input");
    const QDir dir(QStringLiteral(QARVEL_TEST_DATA "/fuzz/") + reader);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // A missing folder also lists as empty and ends here. QSKIP in a data function skips the test
    // that belongs to it.
    if (names.isEmpty())
        QSKIP("no kept inputs for this reader");
    for (const QString &name : names) {
        QFile f(dir.filePath(name));
        // qFatal ends the whole run, so an unreadable file cannot pass as a row that was merely
        // left out.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(f.fileName()));
        // The file is opened without text translation, so NUL bytes and line endings reach the
        // reader as they were kept.
        QTest::newRow(qPrintable(name)) << f.readAll();
    }
}

} // namespace

void TestFuzzRegressions::sweepPair_data()
{
    addKeptInputs(QStringLiteral("sweeppair"));
}

void TestFuzzRegressions::sweepPair()
{
    // Split as the fuzz target splits: at the first NUL byte, else at the middle.
    QFETCH(QByteArray, input);
    const qsizetype nul = input.indexOf('\0');
    const qsizetype split = nul >= 0 ? nul : input.size() / 2;
    const QString nearfield = QString::fromUtf8(input.left(split));
    // The NUL itself belongs to neither half: "ab", NUL, "cd" gives "ab" and "cd". Without one,
    // the five bytes "abcde" split at 5 / 2 = 2 into "ab" and "cde".
    const QString listening = QString::fromUtf8(input.mid(nul >= 0 ? split + 1 : split));

    const cabingain::CabinFit fit = cabingain::fitFromSweepPair(nearfield, listening);
    if (!fit.ok)
        return; // the page says the fit failed; nothing is offered for storing
    // The upper bounds of f0 and Q allow 1e-9 for rounding, the lower ones are exact. The gain,
    // rms and level need only be finite.
    QVERIFY(std::isfinite(fit.f0) && fit.f0 >= 10.0 && fit.f0 <= 71.0 + 1e-9);
    QVERIFY(std::isfinite(fit.Q) && fit.Q >= 0.2 && fit.Q <= 6.2 + 1e-9);
    QVERIFY(std::isfinite(fit.gain));
    QVERIFY(std::isfinite(fit.rms));
    QVERIFY(std::isfinite(fit.level));
}

void TestFuzzRegressions::rewExport_data()
{
    addKeptInputs(QStringLiteral("rew"));
}

void TestFuzzRegressions::rewExport()
{
    QFETCH(QByteArray, input);
    QList<double> freqs, values;
    const bool ok = cabingain::parseRewExport(QString::fromUtf8(input), freqs, values);
    QCOMPARE(freqs.size(), values.size());
    // Two points are the least that count as a curve: a single one must be reported as a failure,
    // though it may stay in the lists.
    QCOMPARE(ok, freqs.size() >= 2);
    // Checked after a failure too, since the lists may then hold a point.
    for (qsizetype i = 0; i < freqs.size(); ++i)
        QVERIFY(std::isfinite(freqs[i]) && freqs[i] > 0 && std::isfinite(values[i]));
    if (ok) {
        QList<double> grid, smoothed;
        cabingain::logResample(freqs, values, grid, smoothed);
        QCOMPARE(smoothed.size(), qsizetype(cabingain::kGridPoints));
    }
}

void TestFuzzRegressions::modelFile_data()
{
    addKeptInputs(QStringLiteral("tsbox"));
}

void TestFuzzRegressions::modelFile()
{
    QFETCH(QByteArray, input);
    const boxmodelio::LoadResult r = boxmodelio::loadTsbox(input);
    // The flag and the message must agree: an error text exactly when loading failed.
    QCOMPARE(r.ok, r.error.isEmpty());
    if (!r.ok)
        return;
    QCOMPARE(r.models.size(), 1);
    const BoxModel &m = r.models.first();
    // Saves the model and loads it again. The two are compared in their JSON form, so a field that
    // is not written there is not covered.
    const boxmodelio::LoadResult again =
        boxmodelio::loadTsbox(QJsonDocument(boxmodelio::tsboxDocument(m)).toJson());
    QVERIFY(again.ok);
    QCOMPARE(boxmodelio::modelToJson(again.models.first()), boxmodelio::modelToJson(m));
    // The result is dropped: the call only has to survive whatever values the file brought in.
    computeResults(m);
}

void TestFuzzRegressions::projectFile_data()
{
    addKeptInputs(QStringLiteral("tsproj"));
}

void TestFuzzRegressions::projectFile()
{
    QFETCH(QByteArray, input);
    const boxmodelio::LoadResult r = boxmodelio::loadTsproj(input);
    QCOMPARE(r.ok, r.error.isEmpty());
    if (!r.ok)
        return;
    // The second save is compared with the first, not with the input, which may be written
    // differently and still load.
    const QJsonObject saved = boxmodelio::tsprojDocument(r.models);
    const boxmodelio::LoadResult again = boxmodelio::loadTsproj(QJsonDocument(saved).toJson());
    QVERIFY(again.ok);
    QCOMPARE(boxmodelio::tsprojDocument(again.models), saved);
    if (r.models.size() > 500) // the page refuses such projects, and so does the fuzz target
        return;
    curves::PlotInput in;
    // A copy, because storeResults writes into the model. The results must be stored before
    // effectiveModel derives the plotted model from it.
    for (BoxModel m : r.models) {
        storeResults(m, computeResults(m));
        if (m.visible)
            in.models.append(effectiveModel(m));
    }
    // With no visible model the index is -1, and the curve functions below must cope with the
    // empty list.
    in.currentIndex = in.models.isEmpty() ? -1 : 0;
    curves::splData(in, cabingain::CabinEnv{});
    curves::groupDelayData(in);
    curves::voltageData(in);
    curves::excursionData(in);
    curves::portVelocityData(in);
    curves::maxSplData(in);
}

void TestFuzzRegressions::driverFile_data()
{
    QTest::addColumn<QByteArray>("input");
    // Two folders share one test, so the column is added once here rather than by addKeptInputs,
    // which adds it on each call.
    for (const char *reader : {"drivercsv", "collectionxml"}) {
        const QDir dir(QStringLiteral(QARVEL_TEST_DATA "/fuzz/") + QLatin1String(reader));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(f.fileName()));
            QTest::newRow(qPrintable(name)) << f.readAll();
        }
    }
}

// Driver files (the program's CSV, a collection) give drivers with a date of the file's own or
// none, and finite numbers.
void TestFuzzRegressions::driverFile()
{
    QFETCH(QByteArray, input);
    // The content picks the reader, not the folder the file came from.
    const drivercsv::ImportResult r = collectionxml::looksLikeXml(input)
                                          ? collectionxml::readCollection(input)
                                          : drivercsv::importCsvBytes(input);
    QCOMPARE(r.success, r.error.isEmpty());
    // No early return on failure: drivers handed back beside an error must meet the same rules.
    for (const DriverRecord &d : r.drivers) {
        QVERIFY(d.date_measured.isNull() || d.date_measured.isValid());
        for (double v : {d.Re, d.fs, d.Qts, d.Vas, d.Sd, d.Xmax})
            QVERIFY(std::isfinite(v));
    }
}

void TestFuzzRegressions::impedanceExport_data()
{
    addKeptInputs(QStringLiteral("zcurve"));
}

void TestFuzzRegressions::impedanceExport()
{
    QFETCH(QByteArray, input);
    // Each input is read twice, since the chosen unit changes the magnitudes got from the same
    // bytes.
    for (const auto unit :
         {impedancecurve::MagnitudeUnit::FromFile, impedancecurve::MagnitudeUnit::DbOhm}) {
        impedancecurve::ReadOptions options;
        options.magnitude = unit;
        const ImpedanceReadResult r = impedancecurve::parse(input, options);
        QCOMPARE(r.ok, r.error.isEmpty());
        const ImpedanceCurve &c = r.curve;
        QVERIFY(r.ok || c.size() == 0);
        // The phase is optional, but it is there for all points or for none, so one index serves
        // all three lists.
        QVERIFY(c.phaseDeg.isEmpty() || c.phaseDeg.size() == c.size());
        for (qsizetype i = 0; i < c.size(); ++i) {
            QVERIFY(std::isfinite(c.freq[i]) && c.freq[i] > 0);
            // Strictly rising, so a repeated frequency fails as well.
            QVERIFY(i == 0 || c.freq[i] > c.freq[i - 1]);
            QVERIFY(std::isfinite(c.mag[i]) && c.mag[i] > 0);
            QVERIFY(c.phaseDeg.isEmpty() || std::isfinite(c.phaseDeg[i]));
        }
    }
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzz_regressions.moc"
