#include "db/drivercsv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

// CSV text far outside what an export produces: tens of megabytes, a hundred thousand
// columns, numbers at and beyond the limits of a double.
class TestDriverCsvHostile : public QObject
{
    Q_OBJECT
private slots:
    void fiftyMegabytesFromAFile();
    void hundredThousandColumns();
    void hundredThousandColumnHeaderOnly();
    void extremeNumbers_data();
    void extremeNumbers();
    void unterminatedQuoteSwallowsTheRest();
    void overlongTextIsRefused_data();
    void overlongTextIsRefused();
    void progressIsReportedAndCancelStops();
    void unreadableCellsBeyondTheListAreCounted();
};

namespace {

// One data row of 77 bytes whose cells follow the order of kHeader. The quoted last cell holds a
// comma, so splitting on bare commas would give one cell too many.
const QByteArray kLine =
    "Acme,W8,2021-03-04,Lab,5.6,32.5,0.37,0.41,3.8,0.0765,0.022,6.5,\"Cone, paper\"\n";
const QByteArray kHeader =
    "make,model,date,measured_by,Re,fs,Qts,Qes,Qms,Vas_m3,Sd_m2,Xmax_mm,notes\n";

} // namespace

void TestDriverCsvHostile::fiftyMegabytesFromAFile()
{
    // Written to disk and read back the way the driver list page reads an import.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    // Integer division drops the remainder, so one row is added to get past the limit: 52428800 /
    // 77 gives 680893, and rows becomes 680894.
    const qsizetype rows = 50 * 1024 * 1024 / kLine.size() + 1;
    {
        // This inner scope closes the file, which flushes its buffer, before the same path is
        // opened for reading.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kHeader);
        // Rows go out in blocks of 1000, which saves hundreds of thousands of small writes but
        // rounds the number of rows up.
        const QByteArray block = kLine.repeated(1000);
        for (qsizetype i = 0; i < rows; i += 1000)
            QVERIFY(f.write(block) == block.size());
    }
    // Rounds up to whole blocks just as the loop did: 680894 becomes 681000, the count the import
    // has to return.
    const qsizetype written = (rows + 999) / 1000 * 1000;
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(f.size() > 50 * 1024 * 1024);
    const drivercsv::ImportResult r = drivercsv::importCsv(QString::fromUtf8(f.readAll()));
    QVERIFY(r.success);
    QCOMPARE(r.drivers.size(), written);
    QVERIFY(r.issues.isEmpty());
    // The last driver is checked because a slip in row or quote handling anywhere earlier would
    // shift or spoil it.
    QCOMPARE(r.drivers.last().notes, QStringLiteral("Cone, paper"));
    QCOMPARE(r.drivers.last().Vas, 0.0765);
}

void TestDriverCsvHostile::hundredThousandColumns()
{
    // The known columns scattered among 100,000 unknown ones, with a later duplicate of "fs".
    QByteArray header = "make,model";
    QByteArray row = "Acme,W8";
    for (int i = 0; i < 100000; ++i) {
        // Header and row must grow in step, one cell each per turn, or later values would land
        // under the wrong names.
        header += ",x" + QByteArray::number(i);
        row += ',' + QByteArray::number(i);
        if (i == 50000) {
            // The three names differ in case from one another and from other headers here, so the
            // lookup has to ignore case.
            header += ",Re,fs,qts";
            row += ",5.6,30,0.4";
        }
    }
    // This repeats fs in capitals at the far end, with 31 in the row against the earlier 30, so
    // the result shows which column was used.
    header += ",FS\n";
    row += ",31\n";
    const drivercsv::ImportResult r = drivercsv::importCsv(QString::fromLatin1(header + row + row));
    QVERIFY2(r.success, qPrintable(r.error));
    QCOMPARE(r.drivers.size(), 2);
    QCOMPARE(r.drivers.first().Re, 5.6);
    QCOMPARE(r.drivers.first().fs, 31.0); // the later "FS" wins
    QCOMPARE(r.drivers.first().Qts, 0.4);
    QVERIFY(r.issues.isEmpty());
}

void TestDriverCsvHostile::hundredThousandColumnHeaderOnly()
{
    // A huge header without the required columns fails with the usual message.
    QByteArray header = "make,model,re,fs";
    for (int i = 0; i < 100000; ++i)
        header += ",col" + QByteArray::number(i);
    const drivercsv::ImportResult r = drivercsv::importCsv(QString::fromLatin1(header));
    QVERIFY(!r.success);
    QVERIFY(r.error.startsWith(QStringLiteral("Column 'qts' not found")));
}

void TestDriverCsvHostile::extremeNumbers_data()
{
    // value is what Re must read as, and issue tells whether the cell must be reported. A refused
    // cell pairs 0.0 with true.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("issue");
    // Read, but far above any resistance a driver has: unreadable like an overflow.
    QTest::newRow("largest double") << "1.7976931348623157e308" << 0.0 << true;
    QTest::newRow("1e308") << "1e308" << 0.0 << true;
    // The smallest positive double is still a number: it must be kept, neither rounded to zero nor
    // reported.
    QTest::newRow("denormal") << "4.9e-324" << 4.9e-324 << false;
    QTest::newRow("overflow") << "1e309" << 0.0 << true;
    // Too small for a double, so it would turn into zero. It has to be reported rather than pass
    // as a zero that was typed in.
    QTest::newRow("underflow") << "1e-400" << 0.0 << true;
    QTest::newRow("nan") << "nan" << 0.0 << true;
    QTest::newRow("NaN") << "NaN" << 0.0 << true;
    QTest::newRow("inf") << "inf" << 0.0 << true;
    QTest::newRow("-infinity") << "-infinity" << 0.0 << true;
    QTest::newRow("400 digits") << QString(400, QLatin1Char('9')) << 0.0 << true;
    // C's strtod would read this as 8, but the importer must take decimal notation only.
    QTest::newRow("hex") << "0x1p3" << 0.0 << true;
}

void TestDriverCsvHostile::extremeNumbers()
{
    QFETCH(QString, cell);
    QFETCH(double, value);
    QFETCH(bool, issue);
    // The other required cells are valid, so an issue can only come from the cell under test.
    const drivercsv::ImportResult r =
        drivercsv::importCsv(QStringLiteral("make,model,re,fs,qts\nA,B,%1,30,0.4\n").arg(cell));
    // A bad number does not fail the import: the driver is kept with Re at 0 and one issue is
    // added.
    QVERIFY(r.success);
    QCOMPARE(r.drivers.size(), 1);
    QVERIFY(std::isfinite(r.drivers.first().Re));
    if (value == 0.0)
        QCOMPARE(r.drivers.first().Re, 0.0);
    else
        QCOMPARE(r.drivers.first().Re, value);
    QCOMPARE(r.issues.size(), issue ? 1 : 0);
}

void TestDriverCsvHostile::unterminatedQuoteSwallowsTheRest()
{
    // An opening quote with no closing one takes the rest of the file into one field: a note far
    // longer than any real one, which is refused with the row named, not a crash or a hang.
    QString text = QStringLiteral("make,model,re,fs,qts,notes\nA,B,5,30,0.4,\"open note\n");
    // These rows add 1.5 million characters (100000 times 15), all inside the open quote, so none
    // of them may come back as a driver.
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("C,D,6,31,0.5,x\n");
    const drivercsv::ImportResult r = drivercsv::importCsv(text);
    QVERIFY(!r.success);
    QVERIFY(r.drivers.isEmpty());
    // Row numbers count data rows from 1 and leave out the header.
    QVERIFY2(r.error.startsWith(QLatin1String("Row 1: the notes is longer than 10000")),
             qPrintable(r.error));
}

void TestDriverCsvHostile::overlongTextIsRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("make") << "make";
    QTest::newRow("model") << "model";
    QTest::newRow("measured_by") << "measured_by";
    QTest::newRow("notes") << "notes";
}

void TestDriverCsvHostile::overlongTextIsRefused()
{
    QFETCH(QString, column);
    const QString header = QStringLiteral("make,model,measured_by,notes,re,fs,qts\n");
    QStringList cells{QStringLiteral("Acme"), QStringLiteral("W8"),  QStringLiteral("Lab"),
                      QStringLiteral("fine"), QStringLiteral("5.6"), QStringLiteral("32"),
                      QStringLiteral("0.4")};
    const QString okRow = cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    // The four names stand in the same order as the first four cells, so the index found here also
    // picks the cell to replace: notes gives 3, where "fine" stands.
    const int at = int(QStringList{"make", "model", "measured_by", "notes"}.indexOf(column));

    // Exactly at the limit, which must still be accepted.
    cells[at] = QString(drivercsv::kMaxTextLength, QLatin1Char('x'));
    const QString longest = cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    QVERIFY(drivercsv::importCsv(header + okRow + longest).success);

    // One character more than the limit, so the pair of imports pins the boundary from both sides.
    cells[at] += QLatin1Char('x');
    const QString tooLong = cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    const drivercsv::ImportResult r = drivercsv::importCsv(header + okRow + tooLong);
    QVERIFY(!r.success);
    // The valid first row is dropped as well: a refused import hands back no partial list.
    QVERIFY(r.drivers.isEmpty());
    QVERIFY2(r.error.startsWith(QStringLiteral("Row 2: the %1 is longer than").arg(column)),
             qPrintable(r.error));
}

void TestDriverCsvHostile::progressIsReportedAndCancelStops()
{
    QString text = QString::fromLatin1(kHeader);
    for (int i = 0; i < 5000; ++i)
        text += QString::fromLatin1(kLine);

    QList<qint64> seen;
    const drivercsv::ImportResult all = drivercsv::importCsv(text, [&](qint64 done, qint64 total) {
        seen.append(done);
        // The return value means "go on". A wrong total would therefore cancel the import and show
        // up as a failed success check below.
        return total == text.size();
    });
    QVERIFY(all.success);
    QCOMPARE(all.drivers.size(), 5000);
    QVERIFY(seen.size() >= 5);
    // Equal neighbours pass this check; what must not happen is progress going backwards.
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.last() <= text.size());

    int calls = 0;
    const drivercsv::ImportResult stopped =
        drivercsv::importCsv(text, [&calls](qint64, qint64) { return ++calls < 2; });
    QCOMPARE(calls, 2);
    QVERIFY(!stopped.success);
    QVERIFY(stopped.cancelled);
    // Rows read before the cancel are discarded, so a caller cannot store half a file by mistake.
    QVERIFY(stopped.drivers.isEmpty());
}

// A file of nothing but unreadable cells would take many times its size as a list of them: the
// first are listed, the rest counted, and every message counts them all.
void TestDriverCsvHostile::unreadableCellsBeyondTheListAreCounted()
{
    constexpr int kRows = 34000; // three unreadable cells each
    QByteArray csv = "make,model,re,fs,qts\n";
    for (int i = 0; i < kRows; ++i)
        csv += "A,M" + QByteArray::number(i) + ",x,y,z\n";
    const drivercsv::ImportResult r = drivercsv::importCsvBytes(csv);
    QVERIFY(r.success);
    QCOMPARE(r.drivers.size(), kRows);
    QCOMPARE(r.issues.size(), drivercsv::kMaxListedIssues);
    QCOMPARE(r.issueCount(), qsizetype(3 * kRows));
    QCOMPARE(r.unlistedIssues, 3 * kRows - drivercsv::kMaxListedIssues);
    QCOMPARE(r.issues.last().row, int(drivercsv::kMaxListedIssues / 3) + 1);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDriverCsvHostile)
#include "tst_drivercsv_hostile.moc"
