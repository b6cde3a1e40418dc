#include "db/collectionxml.h"
#include "db/drivercsv.h"
#include "db/driverdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using drivercsv::ImportResult;

// Driver collections in the peer program's XML: exact units, missing and unreadable values,
// damaged and hostile files, and a round trip through the store and the CSV exchange.
class TestCollectionXml : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryAttributeInRecordUnits();
    void missingAttributesStayZero();
    void plausibilityFlagsListed();
    void unreadableValuesReportedPerRow();
    void refusedFiles_data();
    void refusedFiles();
    void hugeValuesAreShortenedInReports();
    void recognisedByContent_data();
    void recognisedByContent();
    void roundTripThroughStoreAndCsvKeepsValues();
    void installedCollectionFound();
};

namespace {

QByteArray fixture()
{
    QFile f(QStringLiteral(QARVEL_TEST_DATA "/collection_three_speakers.xml"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return f.readAll();
}

const DriverRecord *byModel(const QList<DriverRecord> &drivers, const QString &model)
{
    for (const DriverRecord &d : drivers)
        if (d.model == model)
            return &d;
    return nullptr;
}

// Relative comparison for converted values; the factors are exact decimals, so a few ulps.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

} // namespace

void TestCollectionXml::readsEveryAttributeInRecordUnits()
{
    const ImportResult r = collectionxml::readCollection(fixture());
    QVERIFY2(r.success, qPrintable(r.error));
    QCOMPARE(r.drivers.size(), 3);
    QVERIFY(r.issues.isEmpty());
    const DriverRecord &w = r.drivers[0];
    QCOMPARE(w.make, QStringLiteral("Acme"));
    QCOMPARE(w.model, QStringLiteral("W8"));
    QCOMPARE(w.id, -1);
    QVERIFY(!w.date_measured.isValid()); // not the day of the import
    struct Expected
    {
        const char *name;
        double value;
        double expected;
    };
    // The file's units on the right: litres, m^2, m, mm, mH, g, mm/N.
    const Expected expected[] = {
        {"fs", w.fs, 35},        {"qts", w.Qts, 0.38},    {"qes", w.Qes, 0.42},
        {"qms", w.Qms, 4},       {"vas", w.Vas, 74.5e-3}, {"sd", w.Sd, 0.0215},
        {"dia", w.Dd, 0.165},    {"re", w.Re, 5.6},       {"z", w.Znom, 8},
        {"xmax", w.Xmax, 6.5},   {"pe", w.Pe, 80},        {"spl", w.spl, 88.5},
        {"bl", w.BL, 7.3},       {"le", w.Le, 0.6e-3},    {"mms", w.mms, 18.2e-3},
        {"cms", w.Cms, 1.14e-3}, {"rms", w.Rms, 1.3},
    };
    for (const Expected &e : expected)
        QVERIFY2(near(e.value, e.expected), qPrintable(QStringLiteral("%1: %2 instead of %3")
                                                           .arg(QLatin1String(e.name))
                                                           .arg(e.value, 0, 'g', 17)
                                                           .arg(e.expected, 0, 'g', 17)));
    QVERIFY(w.notes.isEmpty()); // one voice coil is the usual case
    const DriverRecord &sub = r.drivers[2];
    QCOMPARE(sub.make, QStringLiteral("Bolt & Co"));
    QCOMPARE(sub.model, QStringLiteral("15\" sub"));
    QCOMPARE(sub.notes, QStringLiteral("Voice coils: 2"));
}

void TestCollectionXml::missingAttributesStayZero()
{
    const ImportResult r = collectionxml::readCollection(fixture());
    const DriverRecord *t = byModel(r.drivers, QStringLiteral("T1"));
    QVERIFY(t);
    QCOMPARE(t->fs, 800.0);
    QCOMPARE(t->Re, 4.8);
    for (double v : {t->Qts, t->Qes, t->Qms, t->Vas, t->Sd, t->Dd, t->Znom, t->Xmax, t->Pe, t->spl,
                     t->BL, t->Le, t->mms, t->Cms, t->Rms})
        QCOMPARE(v, 0.0);
    // A collection holds datasheets: no test voltage, no series resistor, no date is made up.
    QCOMPARE(t->v_meas, 0.0);
    QCOMPARE(t->r_series, 0.0);
    QVERIFY(!t->date_measured.isValid());
}

void TestCollectionXml::plausibilityFlagsListed()
{
    // W8's values agree with each other and T1 has too few to disagree; the sub has no Re
    // and a volume a thousand times too small for its mass and area.
    const ImportResult r = collectionxml::readCollection(fixture());
    QCOMPARE(r.flagged.size(), 1);
    QCOMPARE(r.flagged[0].index, 2);
    QCOMPARE(r.flagged[0].name, QStringLiteral("Bolt & Co 15\" sub"));
    QCOMPARE(r.flagged[0].warnings.size(), 2);
    QVERIFY(r.flagged[0].warnings[0].startsWith(QStringLiteral("Rₑ is missing")));
    QVERIFY(r.flagged[0].warnings[1].startsWith(QStringLiteral("Vas 0.1 L disagrees")));
}

void TestCollectionXml::unreadableValuesReportedPerRow()
{
    const QByteArray xml = R"(<speakers>
        <speaker vendor="A" model="ok" fs="40"/>
        <speaker vendor="A" model="bad" fs="nan" vas="12 cu ft" qts="abc" re="inf" bl="1e999"
                 spl="" pe="-" le="0,5"/>
        <speaker fs="30"/>
        <speaker vendor="B" qts="0.4"/>
    </speakers>)";
    const ImportResult r = collectionxml::readCollection(xml);
    QVERIFY(r.success);
    // The speaker without vendor or model has nothing to be filed under.
    QCOMPARE(r.drivers.size(), 3);
    const DriverRecord *bad = byModel(r.drivers, QStringLiteral("bad"));
    QVERIFY(bad);
    for (double v : {bad->fs, bad->Vas, bad->Qts, bad->Re, bad->BL, bad->spl, bad->Pe, bad->Le})
        QCOMPARE(v, 0.0);
    QStringList seen;
    for (const drivercsv::ParseIssue &i : r.issues) {
        QCOMPARE(i.row, 2);
        seen << i.column + QLatin1Char('=') + i.text;
    }
    // An empty attribute is missing, not unreadable; a unit other than the attribute's own is.
    QCOMPARE(seen, (QStringList{"fs=nan", "vas=12 cu ft", "qts=abc", "re=inf", "bl=1e999", "pe=-",
                                "le=0,5"}));
    QCOMPARE(byModel(r.drivers, QString())->Qts, 0.4);
}

void TestCollectionXml::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << "not a driver collection";
    QTest::newRow("not XML") << QByteArray("<<< make;model\n") << "not a driver collection";
    QTest::newRow("another XML document")
        << QByteArray("<?xml version='1.0'?><project><speaker vendor='a' model='b'/></project>")
        << "its first element is <project>, not <speakers>";
    QTest::newRow("cut off in a speaker")
        << QByteArray("<speakers><speaker vendor='a' model='b' fs='3'/><speaker vendor=")
        << "could not be read";
    QTest::newRow("unclosed root")
        << QByteArray("<speakers><speaker vendor='a' model='b' fs='3'/>") << "could not be read";
    QTest::newRow("attribute twice")
        << QByteArray("<speakers><speaker vendor='a' model='b' fs='3' fs='4'/></speakers>")
        << "could not be read";
    QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE speakers [<!ENTITY a0 'hahahahaha'>";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY a%1 '&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;"
                                 "&a%2;'>")
                      .arg(i)
                      .arg(i - 1)
                      .toUtf8();
    laughs += "]><speakers><speaker vendor='&a9;' model='x'/></speakers>";
    QTest::newRow("entity expansion bomb") << laughs << "could not be read";
    QByteArray many = "<speakers>";
    for (int i = 0; i <= collectionxml::kMaxSpeakers; ++i)
        many += "<speaker/>";
    many += "</speakers>";
    QTest::newRow("too many speakers") << many << "more than 200000 speakers";
}

void TestCollectionXml::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const ImportResult r = collectionxml::readCollection(bytes);
    QVERIFY(!r.success);
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    QVERIFY(r.drivers.isEmpty());
    QVERIFY(r.issues.isEmpty());
}

void TestCollectionXml::hugeValuesAreShortenedInReports()
{
    const QByteArray junk(1 << 20, 'x');
    const ImportResult r = collectionxml::readCollection(
        "<speakers><speaker vendor='A' model='B' fs='" + junk + "'/></speakers>");
    QVERIFY(r.success);
    QCOMPARE(r.issues.size(), 1);
    QCOMPARE(r.issues[0].text.size(), 60);
    QVERIFY(r.issues[0].text.endsWith(QChar(0x2026)));
}

void TestCollectionXml::recognisedByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("xml");
    QTest::newRow("collection") << fixture() << true;
    QTest::newRow("byte-order mark and blank lines")
        << QByteArray("\xEF\xBB\xBF\n\r\n <speakers/>") << true;
    QTest::newRow("driver CSV") << QByteArray("id,make,model\n") << false;
    QTest::newRow("spreadsheet") << QByteArray("Make;Model;Fs (Hz)\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCollectionXml::recognisedByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, xml);
    QCOMPARE(collectionxml::looksLikeXml(bytes), xml);
}

void TestCollectionXml::roundTripThroughStoreAndCsvKeepsValues()
{
    const ImportResult read = collectionxml::readCollection(fixture());
    QVERIFY(read.success);
    QTemporaryDir dir;
    DriverDatabase first(dir.filePath(QStringLiteral("first.db")));
    DriverDatabase second(dir.filePath(QStringLiteral("second.db")));
    QVERIFY(first.open() && second.open());
    QList<DriverRecord> drivers = read.drivers;
    QCOMPARE(first.addDrivers(drivers), 3);

    const ImportResult back = drivercsv::importCsv(drivercsv::exportCsv(first.allDrivers()));
    QVERIFY(back.success);
    QVERIFY(back.issues.isEmpty());
    QList<DriverRecord> again = back.drivers;
    QCOMPARE(second.addDrivers(again), 3);

    const QList<DriverRecord> stored = second.allDrivers();
    for (const DriverRecord &in : read.drivers) {
        const DriverRecord *out = byModel(stored, in.model);
        QVERIFY2(out, qPrintable(in.model));
        QCOMPARE(out->make, in.make);
        QCOMPARE(out->notes, in.notes);
        QCOMPARE(out->date_measured, in.date_measured);
        // Written with 15 significant digits.
        for (auto f :
             {&DriverRecord::fs, &DriverRecord::Qts, &DriverRecord::Qes, &DriverRecord::Qms,
              &DriverRecord::Vas, &DriverRecord::Sd, &DriverRecord::Dd, &DriverRecord::Re,
              &DriverRecord::Znom, &DriverRecord::Xmax, &DriverRecord::Pe, &DriverRecord::BL,
              &DriverRecord::Le, &DriverRecord::mms, &DriverRecord::Cms, &DriverRecord::Rms})
            QVERIFY(std::abs(out->*f - in.*f) <= 1e-14 * std::abs(in.*f));
    }
}

void TestCollectionXml::installedCollectionFound()
{
    QTemporaryDir a;
    QTemporaryDir b;
    QVERIFY(QDir(b.path()).mkpath(QStringLiteral("qspeakers")));
    const QString path = b.filePath(QStringLiteral("qspeakers/qspeakers_db.xml"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(collectionxml::installedCollection({a.path(), b.path()}), path);
    QCOMPARE(collectionxml::installedCollection({a.path()}), QString());
}

QTEST_GUILESS_MAIN(TestCollectionXml)
#include "tst_collectionxml.moc"
