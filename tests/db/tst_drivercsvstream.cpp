#include "db/drivercsv.h"
#include "db/drivercsvstream.h"

#include <QTest>

// A file's rows read a slice at a time must be the rows of the whole text: quoted line breaks,
// CR LF pairs and doubled quotes that straddle the place where a slice would end, and files in
// UTF-16.
class TestDriverCsvStream : public QObject
{
    Q_OBJECT
private slots:
    void slicedRowsMatchWholeText_data();
    void slicedRowsMatchWholeText();
    void importFromBytesMatchesImportFromText();
};

namespace {

// Rows enough to fill several slices of a megabyte; every kind of awkward field among them.
QString awkwardText(const QString &lineEnd)
{
    QString text = QStringLiteral("make,model,re,fs,qts,notes") + lineEnd;
    for (int i = 0; i < 100000; ++i) {
        QString notes;
        switch (i % 5) {
        case 0:
            notes = QStringLiteral("\"two\r\nlines, with \"\"quotes\"\"\"");
            break;
        case 1:
            notes = QStringLiteral("\"lone\rCR and LF\n\"");
            break;
        case 2:
            notes = QStringLiteral("Ångström µ ñ 音");
            break;
        case 3:
            notes = QStringLiteral("ab\"c,d\"e"); // quotes in the middle of a field
            break;
        default:
            break; // empty
        }
        text += QStringLiteral("Acme,W%1,6.1,%2,0.35,%3").arg(i).arg(20 + i % 300).arg(notes);
        text += lineEnd;
        if (i % 997 == 0)
            text += lineEnd + QStringLiteral("   ") + lineEnd; // blank lines give no row
    }
    return text;
}

QByteArray utf16le(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

QList<QStringList> streamed(const QByteArray &bytes)
{
    QList<QStringList> rows;
    drivercsv::RowStream stream(bytes);
    QStringList row;
    qint64 last = 0;
    while (stream.next(row)) {
        rows.append(row);
        if (stream.position() < last)
            qFatal("the position went back");
        last = stream.position();
    }
    return rows;
}

} // namespace

void TestDriverCsvStream::slicedRowsMatchWholeText_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<bool>("wide");
    QTest::newRow("LF") << "\n" << false;
    QTest::newRow("CR LF") << "\r\n" << false;
    QTest::newRow("lone CR") << "\r" << false;
    QTest::newRow("UTF-16, CR LF") << "\r\n" << true;
}

void TestDriverCsvStream::slicedRowsMatchWholeText()
{
    QFETCH(QString, lineEnd);
    QFETCH(bool, wide);
    const QString text = awkwardText(lineEnd);
    const QByteArray bytes = wide ? utf16le(text) : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QVERIFY(bytes.size() > 3 * (1 << 20)); // several slices
    const QList<QStringList> whole = drivercsv::parseCsv(text);
    const QList<QStringList> sliced = streamed(bytes);
    QCOMPARE(sliced.size(), whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i)
        QCOMPARE(sliced[i], whole[i]);
}

void TestDriverCsvStream::importFromBytesMatchesImportFromText()
{
    const QString text = awkwardText(QStringLiteral("\n"));
    const drivercsv::ImportResult fromText = drivercsv::importCsv(text);
    qint64 reported = 0;
    const drivercsv::ImportResult fromBytes =
        drivercsv::importCsvBytes(text.toUtf8(), [&reported](qint64 done, qint64 total) {
            reported = done;
            return done <= total;
        });
    QVERIFY(fromText.success && fromBytes.success);
    QCOMPARE(fromBytes.drivers.size(), fromText.drivers.size());
    for (qsizetype i = 0; i < fromText.drivers.size(); ++i) {
        QCOMPARE(fromBytes.drivers[i].model, fromText.drivers[i].model);
        QCOMPARE(fromBytes.drivers[i].notes, fromText.drivers[i].notes);
        QCOMPARE(fromBytes.drivers[i].fs, fromText.drivers[i].fs);
    }
    QVERIFY(reported > 0);
}

QTEST_GUILESS_MAIN(TestDriverCsvStream)
#include "tst_drivercsvstream.moc"
