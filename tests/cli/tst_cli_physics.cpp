#include "support/woofers.h"
#include "tst_cli_support.h"

#include "engine/boxmodel.h"
#include "engine/boxmodelio.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The large-signal and multi-driver properties read from the curves the CLI prints as CSV.

namespace {

constexpr double kSixDb = 6.020599913279624; // 20 log10(2)

// A consistent 12-inch driver in a near-B4 vented box: Vas, Qes and Qts follow from its
// circuit values at c = 344 m/s.
BoxModel woofer(const QString &name)
{
    BoxModel m = testdrivers::lumpedWoofer();
    m.name = name;
    m.autoName = false;
    m.encType = BoxModel::Vented;
    m.volumeL = 116;
    m.fb = 28.9;
    return m;
}

// Two drivers with twice the box and twice the ports: each sees what one sees.
BoxModel pair(const QString &name, int wiring)
{
    BoxModel m = woofer(name);
    m.numDrivers = 2;
    m.wiringMode = wiring;
    m.volumeL *= 2;
    m.numPorts = 2;
    return m;
}

// Columns of `curves --format csv`: f_Hz, then one per model and series.
struct Csv
{
    QStringList header;
    QList<QList<double>> rows;
    int column(const QString &name) const { return header.indexOf(name); }
    double at(int row, const QString &name) const { return rows[row][column(name)]; }
};

Csv curvesCsv(const QString &file, const QStringList &args)
{
    const CliRun r = runCli(QStringList{QStringLiteral("curves"), file} + args +
                            QStringList{QStringLiteral("--format"), QStringLiteral("csv")});
    Csv csv;
    if (r.exitCode != 0) {
        qWarning("%s", r.err.constData());
        return csv;
    }
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    csv.header = lines.value(0).split(QLatin1Char(','));
    for (int i = 1; i < lines.size(); ++i) {
        QList<double> row;
        for (const QString &cell : lines[i].split(QLatin1Char(',')))
            row.append(cell.isEmpty() ? std::nan("") : cell.toDouble());
        csv.rows.append(row);
    }
    return csv;
}

} // namespace

class TestCliPhysics : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void twoDriversSixDbAtTheSameExcursion();
    void ventedNullAndPortPeakNearTuning();
    void datasheetDriverDrawsTheSameCurves();

private:
    QTemporaryDir tmp;
    QString project;
};

void TestCliPhysics::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    QVERIFY(tmp.isValid());
    BoxModel datasheet = woofer(QStringLiteral("Datasheet"));
    datasheet.mms_g = datasheet.BL = datasheet.Qms = 0;
    project = tmp.filePath(QStringLiteral("physics.tsproj"));
    QVERIFY(boxmodelio::saveTsproj(
        project, {woofer(QStringLiteral("One")), pair(QStringLiteral("Series"), BoxModel::Series),
                  pair(QStringLiteral("Parallel"), BoxModel::Parallel),
                  pair(QStringLiteral("Separate"), BoxModel::Separate), datasheet}));
}

// At the same power per driver, two drivers reach 6.02 dB more before Xmax (or the port limit)
// and move each cone as far as one.
void TestCliPhysics::twoDriversSixDbAtTheSameExcursion()
{
    const Csv ceiling = curvesCsv(project, {QStringLiteral("--plot"), QStringLiteral("maxspl")});
    const Csv exc = curvesCsv(project, {QStringLiteral("--plot"), QStringLiteral("exc"),
                                        QStringLiteral("--power"), QStringLiteral("50")});
    QCOMPARE(ceiling.rows.size(), 201);
    QCOMPARE(exc.rows.size(), 501);
    for (const QString &two :
         {QStringLiteral("Series"), QStringLiteral("Parallel"), QStringLiteral("Separate")}) {
        for (int k = 0; k < ceiling.rows.size(); k += 10) {
            const double lift = ceiling.at(k, two + "/ceiling") - ceiling.at(k, "One/ceiling");
            QVERIFY2(std::abs(lift - kSixDb) < 0.01,
                     qPrintable(QStringLiteral("%1 at row %2: %3").arg(two).arg(k).arg(lift)));
        }
        for (int k = 0; k < exc.rows.size(); k += 25) {
            const double a = exc.at(k, two + "/main");
            const double b = exc.at(k, "One/main");
            QVERIFY2(std::abs(a - b) <= 1e-6 * b, qPrintable(two));
        }
    }
}

// At the tuning the cone stands almost still and the port air moves fastest (within a few
// percent of fb). At 1 W: at high power the port's own losses lower and broaden its peak.
void TestCliPhysics::ventedNullAndPortPeakNearTuning()
{
    const Csv exc = curvesCsv(project, {QStringLiteral("--plot"), QStringLiteral("exc")});
    const Csv pv = curvesCsv(project, {QStringLiteral("--plot"), QStringLiteral("pv"),
                                       QStringLiteral("--power"), QStringLiteral("1")});
    const double fb = 28.9;
    int null = -1, peak = -1;
    for (int k = 0; k < exc.rows.size(); ++k) {
        const double f = exc.rows[k][0];
        if (f < 0.7 * fb || f > 1.3 * fb)
            continue;
        if (null < 0 || exc.at(k, "One/main") < exc.at(null, "One/main"))
            null = k;
        if (peak < 0 || pv.at(k, "One/port") > pv.at(peak, "One/port"))
            peak = k;
    }
    QVERIFY(null >= 0 && peak >= 0);
    QVERIFY2(std::abs(exc.rows[null][0] / fb - 1) < 0.02, qPrintable(QString::number(null)));
    QVERIFY2(std::abs(pv.rows[peak][0] / fb - 1) < 0.06, qPrintable(QString::number(peak)));
}

// fs, Vas, Sd, Re, Qts and Qes alone determine mms, BL and Qms: the same curves as the driver
// typed with them.
void TestCliPhysics::datasheetDriverDrawsTheSameCurves()
{
    for (const QString &plot : {QStringLiteral("spl"), QStringLiteral("exc"), QStringLiteral("pv"),
                                QStringLiteral("volt"), QStringLiteral("maxspl")}) {
        const Csv csv = curvesCsv(project, {QStringLiteral("--plot"), plot});
        QVERIFY2(!csv.rows.isEmpty(), qPrintable(plot));
        int compared = 0;
        for (int c = 1; c < csv.header.size(); ++c) {
            const QString name = csv.header[c];
            if (!name.startsWith(QStringLiteral("One/")))
                continue;
            const int d = csv.column(QStringLiteral("Datasheet/") + name.mid(4));
            QVERIFY2(d > 0, qPrintable(plot + name));
            for (const QList<double> &row : csv.rows) {
                if (std::isnan(row[c]))
                    QVERIFY(std::isnan(row[d]));
                else
                    QVERIFY2(std::abs(row[c] - row[d]) <= 1e-6 * std::max(1.0, std::abs(row[c])),
                             qPrintable(plot + name));
            }
            ++compared;
        }
        QVERIFY2(compared > 0, qPrintable(plot));
    }
}

QTEST_GUILESS_MAIN(TestCliPhysics)
#include "tst_cli_physics.moc"
