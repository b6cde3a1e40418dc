#include "measure/zmafile.h"

#include <QTemporaryDir>
#include <QTest>

// The curve file the measurement saves, read back by the impedance import the fit uses.
class TestZmaFile : public QObject
{
    Q_OBJECT
private slots:
    void readsBackAsWritten_data();
    void readsBackAsWritten();
};

void TestZmaFile::readsBackAsWritten_data()
{
    QTest::addColumn<QStringList>("comments");
    QTest::newRow("plain comments") << QStringList{QStringLiteral("Recording: woofer.wav")};
    // A recording's name is the user's: a line break in it must not start a line of data.
    QTest::newRow("a file name with a line break") << QStringList{
        QStringLiteral("Recording: a\n20 5.0 0\nb.wav"), QStringLiteral("x\r\n1e3 1 1")};
}

void TestZmaFile::readsBackAsWritten()
{
    QFETCH(QStringList, comments);
    ImpedanceCurve curve;
    for (int i = 0; i < 12; ++i) {
        curve.freq.append(10.0 * (i + 1));
        curve.mag.append(6.0 + i * 0.123456);
        curve.phaseDeg.append(-45.0 + i * 7.5);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.zma"));
    QString error;
    QVERIFY2(zmafile::write(path, curve, comments, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const ImpedanceReadResult r = impedancecurve::parse(f.readAll());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.curve.size(), curve.size());
    for (qsizetype i = 0; i < curve.size(); ++i) {
        QCOMPARE(r.curve.freq[i], curve.freq[i]);
        QVERIFY(std::abs(r.curve.mag[i] - curve.mag[i]) <= 0.5e-4);
        QVERIFY(std::abs(r.curve.phaseDeg[i] - curve.phaseDeg[i]) <= 0.5e-3);
    }
}

QTEST_GUILESS_MAIN(TestZmaFile)
#include "tst_zmafile.moc"
