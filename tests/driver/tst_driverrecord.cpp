/*
 * Pins the values a fresh DriverRecord starts with, and shows that a record put into a QVariant
 * comes back with its model, fs and origin bits unchanged.
 */
#include "driver/driverrecord.h"

#include <QTest>
#include <QVariant>

class TestDriverRecord : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAreMissingValues();
    void travelsThroughQVariant();
};

void TestDriverRecord::defaultsAreMissingValues()
{
    const DriverRecord r;
    QCOMPARE(r.id, -1);
    QVERIFY(!r.date_measured.isValid());
    QCOMPARE(r.v_meas, 1.0);
    QCOMPARE(r.r_series, 50.0);
    QCOMPARE(r.fs, 0.0);
    QCOMPARE(r.field_origins, quint64(0));
    QVERIFY(!r.isRealDriver());
}

void TestDriverRecord::travelsThroughQVariant()
{
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.fs = 32.5;
    r.field_origins = DriverRecord::MeasuredOrigins;
    const DriverRecord back = QVariant::fromValue(r).value<DriverRecord>();
    QCOMPARE(back.model, r.model);
    QCOMPARE(back.fs, 32.5);
    // The literal has bits 1 to 8, 10 and 11 set. It fails if the value of MeasuredOrigins
    // changes, which a comparison with the constant would not show.
    QCOMPARE(back.field_origins, quint64(0xDFE));
    QVERIFY(back.isRealDriver());
}

QTEST_GUILESS_MAIN(TestDriverRecord)
#include "tst_driverrecord.moc"
