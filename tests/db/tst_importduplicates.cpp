/*
 * Compares incoming driver records with stored summaries in memory, so no database is opened. The
 * storedW8 fixture supplies the stored side and, through asImported, the incoming side too, so an
 * unaltered pair matches and a mismatch comes from what a test changed. The data table drives the
 * pairwise comparison; the last test runs the search over whole lists and checks the positions and
 * ids it reports.
 */
#include "db/importcheck.h"

#include <QTest>

// Which imported drivers repeat stored ones: the name as a user reads it, and the key values.
class TestImportDuplicates : public QObject
{
    Q_OBJECT
private slots:
    void sameDriver_data();
    void sameDriver();
    void findsFirstStoredRepeat();
};

namespace {

DriverSummary storedW8()
{
    DriverSummary s;
    s.id = 4;
    s.make = QStringLiteral("Acme");
    s.model = QStringLiteral("W8 Pro");
    s.fs = 35;
    s.Re = 5.6;
    s.Qts = 0.38;
    s.Vas = 0.0745;
    s.BL = 7.3;
    return s;
}

// The id is not copied, so a match has to come from the name and the five values.
DriverRecord asImported(const DriverSummary &s)
{
    DriverRecord r;
    r.make = s.make;
    r.model = s.model;
    r.fs = s.fs;
    r.Re = s.Re;
    r.Qts = s.Qts;
    r.Vas = s.Vas;
    r.BL = s.BL;
    return r;
}

} // namespace

void TestImportDuplicates::sameDriver_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("fsFactor");   // incoming fs over the stored one
    QTest::addColumn<double>("incomingBL"); // negative: as stored
    QTest::addColumn<double>("storedBL");
    QTest::addColumn<bool>("same");
    QTest::newRow("identical") << "Acme"
                               << "W8 Pro" << 1.0 << -1.0 << 7.3 << true;
    QTest::newRow("case and spacing") << " ACME"
                                      << "w8  pro " << 1.0 << -1.0 << 7.3 << true;
    // 35 Hz times 1.00005 is 35.00175, still the same driver; the next row gives 35.105, which is
    // another measurement.
    QTest::newRow("fs rounded in a file") << "Acme"
                                          << "W8 Pro" << 1.00005 << -1.0 << 7.3 << true;
    QTest::newRow("fs re-measured") << "Acme"
                                    << "W8 Pro" << 1.003 << -1.0 << 7.3 << false;
    QTest::newRow("other model") << "Acme"
                                 << "W8" << 1.0 << -1.0 << 7.3 << false;
    QTest::newRow("BL missing in both") << "Acme"
                                        << "W8 Pro" << 1.0 << 0.0 << 0.0 << true;
    QTest::newRow("BL only in the file") << "Acme"
                                         << "W8 Pro" << 1.0 << 7.3 << 0.0 << false;
}

void TestImportDuplicates::sameDriver()
{
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(double, fsFactor);
    QFETCH(double, incomingBL);
    QFETCH(double, storedBL);
    QFETCH(bool, same);
    DriverSummary stored = storedW8();
    stored.BL = storedBL;
    DriverRecord incoming = asImported(storedW8());
    incoming.make = make;
    incoming.model = model;
    incoming.fs *= fsFactor;
    // Must follow the change to stored.BL, because a negative incomingBL copies it. Zero is not
    // negative, so it goes through as a missing value.
    incoming.BL = incomingBL < 0 ? stored.BL : incomingBL;
    QCOMPARE(importcheck::sameDriver(incoming, stored), same);
}

// A store that already holds a driver twice: the repeat names the older one.
void TestImportDuplicates::findsFirstStoredRepeat()
{
    DriverSummary older = storedW8();
    DriverSummary newer = storedW8();
    newer.id = 9;
    older.id = 2;
    DriverSummary other = storedW8();
    other.id = 5;
    other.model = QStringLiteral("T1");
    DriverRecord fresh = asImported(storedW8());
    fresh.model = QStringLiteral("W10");
    // The matching rows come in the order 9, then 2, so a search that stopped at the first match
    // in the list would report 9 instead of 2.
    const QList<importcheck::Duplicate> dups = importcheck::findDuplicates(
        {fresh, asImported(storedW8()), asImported(other)}, {newer, other, older});
    QCOMPARE(dups.size(), 2);
    // The index is the position in the imported list: the W10 at 0 repeats nothing and gets no
    // entry.
    QCOMPARE(dups[0].index, 1);
    QCOMPARE(dups[0].storedId, 2);
    QCOMPARE(dups[0].name, QStringLiteral("Acme W8 Pro"));
    QCOMPARE(dups[1].index, 2);
    QCOMPARE(dups[1].storedId, 5);
}

QTEST_GUILESS_MAIN(TestImportDuplicates)
#include "tst_importduplicates.moc"
