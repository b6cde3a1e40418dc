/*
 * Runs a DriverDatabase through its whole life on SQLite files in a temporary folder. Each test,
 * and each row of a data-driven one, starts with an empty, opened store that init() creates and
 * ends with cleanup() closing it and deleting the folder. Tests put records in through add() or
 * fullRecord(), then read them back through the store and compare them. Where the store itself
 * cannot produce a state, such as a NULL number, the test closes it and edits the file over a
 * separate connection.
 */
#include "db/driverdb.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Saving, loading, listing, searching and deleting drivers in a real SQLite file.
class TestDriverDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // with init() and cleanup() around each row.
    void recordSurvivesRoundTrip_data();
    void recordSurvivesRoundTrip();
    void saveInsertsThenUpdatesSameRow();
    void updateRewritesTheCoilNetwork();
    void saveOfDeletedDriverFails();
    void deleteRemovesOnlyThatRow();
    void loadOfMissingIdGivesDefaultRecord();
    void clearAllRestartsIdsAtOne();
    void allDriversNewestFirstThenMakeModel();
    void search_data();
    void search();
    void searchOrdersByDateOnly();
    void nullSeriesResistorReadsAsFifty();
    void closedStoreFailsQuietly();
    void emptyPathUsesAppDataFolder();
    void storesInOneProcessAreIndependent();

private:
    // Follows the current temporary folder, so it may be called only between init() and cleanup().
    QString file(const QString &name) const { return tmp->filePath(name); }
    DriverRecord add(const QString &make, const QString &model, const QString &date,
                     const QString &by = QString());

    // Declared before db so that, even without cleanup(), the store is destroyed before the folder
    // that holds its file.
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<DriverDatabase> db;
};

namespace {

// A driver with a distinct value in every field, so that a column mixed up with another
// shows.
DriverRecord fullRecord()
{
    // The id keeps its default of -1, which makes the first saveDriver() insert a row and write
    // the new id back.
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8-100 \"Pro\", rev. 2");
    r.date_measured = QDate(2023, 7, 14);
    r.measured_by = QStringLiteral("Jörg Ølsen");
    r.notes = QStringLiteral("line one\nline two; 'quoted' %_");
    // Both differ from the defaults of 1.0 and 50.0, so a column that was not stored cannot pass
    // by falling back to them.
    r.v_meas = 2.83;
    r.r_series = 1000.0;
    r.voltage_mode = 1;
    double v = 1.0;
    // This list and the reals table in verifySameRecord() belong together. A new double field
    // needs an entry in both: missing here, it is compared only at its default; missing there, it
    // is not compared at all.
    for (double DriverRecord::*f :
         {&DriverRecord::Re,   &DriverRecord::fs,  &DriverRecord::Zmax,
          &DriverRecord::f1,   &DriverRecord::f2,  &DriverRecord::delta_m,
          &DriverRecord::fo,   &DriverRecord::Dd,  &DriverRecord::Zmin,
          &DriverRecord::f3,   &DriverRecord::Z12, &DriverRecord::fs_verify,
          &DriverRecord::R0,   &DriverRecord::Qms, &DriverRecord::Qes,
          &DriverRecord::Qts,  &DriverRecord::mms, &DriverRecord::Rms,
          &DriverRecord::BL,   &DriverRecord::Cms, &DriverRecord::Sd,
          &DriverRecord::Vas,  &DriverRecord::Le,  &DriverRecord::Znom,
          &DriverRecord::fLe,  &DriverRecord::KLe, &DriverRecord::Xmax,
          &DriverRecord::Xlim, &DriverRecord::Pe,  &DriverRecord::Hg,
          &DriverRecord::Vd,   &DriverRecord::spl, &DriverRecord::coil_n,
          &DriverRecord::L2,   &DriverRecord::R2}) {
        // Values with many significant digits and tiny SI magnitudes (kg, m^3, H).
        r.*f = v * 1.0000000000000002 / 3.0e3;
        // The step keeps the values apart: Re gets about 1/3000 = 0.000333, fs about 2.37/3000 =
        // 0.00079, and so on up to R2 with about 47.58/3000 = 0.01586. Two swapped columns
        // therefore cannot compare equal.
        v += 1.37;
    }
    r.is_dvc = true;
    r.dvc_wiring = 1;
    r.field_origins = DriverRecord::MeasuredOrigins;
    r.user_entered_fields = DriverRecord::MeasuredUserEntered;
    r.coil_model = 3;
    return r;
}

// A failed check in here returns from this helper only, and the calling test runs on. A caller
// with more to do afterwards has to look at QTest::currentTestFailed().
void verifySameRecord(const DriverRecord &got, const DriverRecord &want)
{
    QCOMPARE(got.id, want.id);
    QCOMPARE(got.make, want.make);
    QCOMPARE(got.model, want.model);
    QCOMPARE(got.date_measured, want.date_measured);
    QCOMPARE(got.measured_by, want.measured_by);
    QCOMPARE(got.notes, want.notes);
    QCOMPARE(got.voltage_mode, want.voltage_mode);
    QCOMPARE(got.is_dvc, want.is_dvc);
    QCOMPARE(got.dvc_wiring, want.dvc_wiring);
    QCOMPARE(got.field_origins, want.field_origins);
    QCOMPARE(got.user_entered_fields, want.user_entered_fields);
    QCOMPARE(got.coil_model, want.coil_model);
    // REAL columns are IEEE doubles: values come back bit for bit.
    const struct
    {
        // The name serves only the failure message, since a member pointer cannot be printed.
        const char *name;
        double DriverRecord::*f;
    } reals[] = {{"v_meas", &DriverRecord::v_meas}, {"r_series", &DriverRecord::r_series},
                 {"Re", &DriverRecord::Re},         {"fs", &DriverRecord::fs},
                 {"Zmax", &DriverRecord::Zmax},     {"f1", &DriverRecord::f1},
                 {"f2", &DriverRecord::f2},         {"delta_m", &DriverRecord::delta_m},
                 {"fo", &DriverRecord::fo},         {"Dd", &DriverRecord::Dd},
                 {"Zmin", &DriverRecord::Zmin},     {"f3", &DriverRecord::f3},
                 {"Z12", &DriverRecord::Z12},       {"fs_verify", &DriverRecord::fs_verify},
                 {"R0", &DriverRecord::R0},         {"Qms", &DriverRecord::Qms},
                 {"Qes", &DriverRecord::Qes},       {"Qts", &DriverRecord::Qts},
                 {"mms", &DriverRecord::mms},       {"Rms", &DriverRecord::Rms},
                 {"BL", &DriverRecord::BL},         {"Cms", &DriverRecord::Cms},
                 {"Sd", &DriverRecord::Sd},         {"Vas", &DriverRecord::Vas},
                 {"Le", &DriverRecord::Le},         {"Znom", &DriverRecord::Znom},
                 {"fLe", &DriverRecord::fLe},       {"KLe", &DriverRecord::KLe},
                 {"Xmax", &DriverRecord::Xmax},     {"Xlim", &DriverRecord::Xlim},
                 {"Pe", &DriverRecord::Pe},         {"Hg", &DriverRecord::Hg},
                 {"Vd", &DriverRecord::Vd},         {"spl", &DriverRecord::spl},
                 {"coil_n", &DriverRecord::coil_n}, {"L2", &DriverRecord::L2},
                 {"R2", &DriverRecord::R2}};
    for (const auto &real : reals) {
        // Compared with != because QCOMPARE on doubles allows a small relative difference, which
        // would hide a value rounded on its way through the file. The message prints 17
        // significant digits, enough to tell any two doubles apart.
        if (got.*real.f != want.*real.f)
            QFAIL(qPrintable(QStringLiteral("%1: got %2, want %3")
                                 .arg(QLatin1StringView(real.name))
                                 .arg(got.*real.f, 0, 'g', 17)
                                 .arg(want.*real.f, 0, 'g', 17)));
    }
}

// Runs SQL on a database file through a connection of the test's own.
void execOnFile(const QString &path, const QStringList &statements)
{
    {
        // The inner block destroys the query and the database handle before removeDatabase(). Qt
        // warns that the connection is still in use if either is alive at that point.
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_raw"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        for (const QString &sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_raw"));
}

// Gives "make model" for each record, not its number, and keeps the order of the list. One
// comparison then checks both which drivers came back and in what order.
QStringList idsOf(const QList<DriverRecord> &list)
{
    QStringList out;
    for (const DriverRecord &r : list)
        out << r.make + QLatin1Char(' ') + r.model;
    return out;
}

} // namespace

void TestDriverDb::initTestCase()
{
    // Moves the standard folders to test locations, so emptyPathUsesAppDataFolder() does not open
    // or delete the user's own driver file.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverDb::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    db = std::make_unique<DriverDatabase>(file(QStringLiteral("drivers.db")));
    QVERIFY2(db->open(), qPrintable(db->lastError()));
}

void TestDriverDb::cleanup()
{
    // The store goes first: on Windows a file that is still open cannot be deleted, and the
    // temporary folder would stay behind.
    db.reset();
    tmp.reset();
}

DriverRecord TestDriverDb::add(const QString &make, const QString &model, const QString &date,
                               const QString &by)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    // An empty date string gives an invalid QDate, which is how a test adds an undated driver.
    r.date_measured = QDate::fromString(date, Qt::ISODate);
    r.measured_by = by;
    r.fs = 30;
    // On success r.id holds the new row's id, and the tests use the returned record to find the
    // row again. A failure is only logged here, so it shows up in the checks of the calling test.
    if (!db->saveDriver(r))
        qWarning("save failed: %s", qPrintable(db->lastError()));
    return r;
}

void TestDriverDb::recordSurvivesRoundTrip_data()
{
    QTest::addColumn<DriverRecord>("record");
    QTest::newRow("every field set") << fullRecord();

    DriverRecord empty;
    empty.make = QStringLiteral("");
    empty.model = QStringLiteral("M");
    QTest::newRow("defaults, null date, empty make") << empty;

    DriverRecord bits = fullRecord();
    bits.field_origins = 0xFFF;
    bits.user_entered_fields = 0xFFF;
    QTest::newRow("all twelve origin bits") << bits;

    // Storage is a signed 64-bit integer: the top bit must come back, not be clipped.
    DriverRecord top = fullRecord();
    // Read as a signed number this is -9223372036854771713, while the value below is the largest
    // positive one. A detour through a double would lose the low bits of both.
    top.field_origins = 0x8000000000000FFFull;
    top.user_entered_fields = 0x7FFFFFFFFFFFFFFFull;
    QTest::newRow("bit 63 through signed storage") << top;

    for (int model : {0, 1, 2}) {
        DriverRecord coil = fullRecord();
        coil.coil_model = model;
        QTest::newRow(qPrintable(QStringLiteral("coil model %1").arg(model))) << coil;
    }
    // A model number from a newer build is kept as stored, so that saving does not lose it.
    DriverRecord newer = fullRecord();
    newer.coil_model = 9;
    QTest::newRow("coil model this build does not know") << newer;
}

void TestDriverDb::recordSurvivesRoundTrip()
{
    QFETCH(DriverRecord, record);
    // Saved as a copy because saveDriver() writes the id into its argument. The expected record is
    // the untouched original plus that id.
    DriverRecord saved = record;
    QVERIFY2(db->saveDriver(saved), qPrintable(db->lastError()));
    QVERIFY(saved.id > 0);

    DriverRecord want = record;
    want.id = saved.id;
    verifySameRecord(db->loadDriver(saved.id), want);
    if (QTest::currentTestFailed())
        return;
    // Listing must fill a record as completely as loading by id does. With an empty list value(0)
    // gives a default record, so the comparison fails instead of reading out of bounds.
    verifySameRecord(db->allDrivers().value(0), want);
}

void TestDriverDb::saveInsertsThenUpdatesSameRow()
{
    DriverRecord r = fullRecord();
    QVERIFY(db->saveDriver(r));
    const int id = r.id;

    r.model = QStringLiteral("W8-200");
    r.Qts = 0.42;
    // The id set by the first save turns this one into an update: the id stays the same and the
    // count stays at 1.
    QVERIFY(db->saveDriver(r));
    QCOMPARE(r.id, id);
    QCOMPARE(db->driverCount(), 1);
    const DriverRecord back = db->loadDriver(id);
    QCOMPARE(back.model, QStringLiteral("W8-200"));
    QCOMPARE(back.Qts, 0.42);
}

void TestDriverDb::updateRewritesTheCoilNetwork()
{
    DriverRecord r = fullRecord();
    QVERIFY2(db->saveDriver(r), qPrintable(db->lastError()));
    r.coil_model = 2;
    // Zero replaces the roughly 0.0149 that fullRecord() put there, so an update that skipped zero
    // values would leave the old number behind.
    r.coil_n = 0;
    r.L2 = 0.00071;
    r.R2 = 5.5;
    QVERIFY2(db->saveDriver(r), qPrintable(db->lastError()));
    verifySameRecord(db->loadDriver(r.id), r);
}

void TestDriverDb::saveOfDeletedDriverFails()
{
    DriverRecord r = fullRecord();
    QVERIFY(db->saveDriver(r));
    QVERIFY(db->deleteDriver(r.id));

    // Edits of a driver that another page deleted must not be reported as saved.
    r.notes = QStringLiteral("edited after the delete");
    // The record still carries its old id, so the save must look for that row and fail. Inserting
    // it again would bring back a deleted driver, which the count of 0 below rules out.
    QVERIFY(!db->saveDriver(r));
    QVERIFY2(db->lastError().contains(QString::number(r.id)), qPrintable(db->lastError()));
    QVERIFY(db->lastError().contains(QStringLiteral("no longer exists")));
    QCOMPARE(db->driverCount(), 0);
}

void TestDriverDb::deleteRemovesOnlyThatRow()
{
    const DriverRecord a =
        add(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2020-01-01"));
    const DriverRecord b =
        add(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("2020-01-01"));
    QVERIFY(db->deleteDriver(a.id));
    // Deleting is judged by the outcome: an id without a row, whether used before or never, counts
    // as success.
    QVERIFY(db->deleteDriver(a.id)); // already gone: still fine
    QVERIFY(db->deleteDriver(9999));
    QCOMPARE(db->driverCount(), 1);
    QCOMPARE(db->loadDriver(b.id).make, QStringLiteral("B"));
}

void TestDriverDb::loadOfMissingIdGivesDefaultRecord()
{
    add(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2020-01-01"));
    const DriverRecord r = db->loadDriver(4242);
    // An id of -1 marks a record that is not in the store, and it is how a caller recognises a
    // failed load.
    QCOMPARE(r.id, -1);
    QVERIFY(r.make.isEmpty());
    QVERIFY(!r.date_measured.isValid());
    QCOMPARE(r.v_meas, 1.0);
    QCOMPARE(r.r_series, 50.0);
    QVERIFY(!r.isRealDriver());
}

void TestDriverDb::clearAllRestartsIdsAtOne()
{
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("A"), QString::number(i), QStringLiteral("2020-01-01"));
    QVERIFY(db->clearAllDrivers());
    QCOMPARE(db->driverCount(), 0);
    // Ids are used again after a clear, so an id kept from before it may later name a different
    // driver.
    QCOMPARE(add(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("2021-01-01")).id, 1);
}

void TestDriverDb::allDriversNewestFirstThenMakeModel()
{
    add(QStringLiteral("Zeta"), QStringLiteral("b"), QStringLiteral("2022-05-01"));
    add(QStringLiteral("Alpha"), QStringLiteral("z"), QStringLiteral("2021-01-01"));
    add(QStringLiteral("Zeta"), QStringLiteral("a"), QStringLiteral("2022-05-01"));
    add(QStringLiteral("Beta"), QStringLiteral("x"), QStringLiteral("2022-05-01"));
    add(QStringLiteral("Old"), QStringLiteral("undated"), QString());
    // Three drivers share 2022-05-01: Beta comes before Zeta by make, and Zeta a before Zeta b by
    // model although b was added first. The undated driver comes last.
    QCOMPARE(idsOf(db->allDrivers()),
             QStringList({"Beta x", "Zeta a", "Zeta b", "Alpha z", "Old undated"}));
}

void TestDriverDb::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // Fixture (added in init of the test body): see search().
    QTest::newRow("empty text finds all")
        << QString() << QStringList({"Acme W8", "Borel T25", "Cobalt 50%"});
    QTest::newRow("make, any case") << QStringLiteral("aCmE") << QStringList({"Acme W8"});
    QTest::newRow("model substring") << QStringLiteral("t2") << QStringList({"Borel T25"});
    QTest::newRow("measured by") << QStringLiteral("lab") << QStringList({"Borel T25"});
    // The make and the model are matched separately. "Acme W8" joined would contain this text, but
    // the model alone has no leading space.
    QTest::newRow("text is not trimmed") << QStringLiteral(" W8") << QStringList();
    // The underscore stands for any one character, so T_5 finds T25; taken literally it would find
    // nothing.
    QTest::newRow("underscore is a wildcard")
        << QStringLiteral("T_5") << QStringList({"Borel T25"});
    QTest::newRow("percent is a wildcard") << QStringLiteral("50%") << QStringList({"Cobalt 50%"});
    QTest::newRow("quote in text is data, not SQL")
        << QStringLiteral("' OR '1'='1") << QStringList();
}

void TestDriverDb::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    add(QStringLiteral("Acme"), QStringLiteral("W8"), QStringLiteral("2023-01-01"),
        QStringLiteral("me"));
    add(QStringLiteral("Borel"), QStringLiteral("T25"), QStringLiteral("2022-01-01"),
        QStringLiteral("Lab 2"));
    add(QStringLiteral("Cobalt"), QStringLiteral("50%"), QStringLiteral("2021-01-01"));
    // The fixture is added in falling date order, so the expected lists follow the order of the
    // calls above.
    QCOMPARE(idsOf(db->searchDrivers(text)), found);
    QCOMPARE(db->driverCount(), 3);
}

void TestDriverDb::searchOrdersByDateOnly()
{
    add(QStringLiteral("Zeta"), QStringLiteral("x"), QStringLiteral("2022-05-01"));
    add(QStringLiteral("Alpha"), QStringLiteral("x"), QStringLiteral("2020-05-01"));
    add(QStringLiteral("Beta"), QStringLiteral("x"), QStringLiteral("2023-05-01"));
    // The result matches neither the order of adding (Zeta, Alpha, Beta) nor the alphabet (Alpha,
    // Beta, Zeta), so only sorting by date, newest first, gives it.
    QCOMPARE(idsOf(db->searchDrivers(QStringLiteral("x"))),
             QStringList({"Beta x", "Zeta x", "Alpha x"}));
}

void TestDriverDb::nullSeriesResistorReadsAsFifty()
{
    const DriverRecord r =
        add(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2020-01-01"));
    // The store lets go of the file before another connection changes it. NULL has to be written
    // with SQL because a DriverRecord holds plain doubles.
    db->close();
    execOnFile(file(QStringLiteral("drivers.db")),
               {QStringLiteral("UPDATE drivers SET r_series=NULL, Qts=NULL")});
    QVERIFY(db->open());
    const DriverRecord back = db->loadDriver(r.id);
    QCOMPARE(back.r_series, 50.0);
    // Only the series resistor has a fallback of its own; a NULL in Qts reads as 0.
    QCOMPARE(back.Qts, 0.0);
}

void TestDriverDb::closedStoreFailsQuietly()
{
    DriverRecord r = fullRecord();
    QVERIFY(db->saveDriver(r));
    db->close();
    QVERIFY(!db->isOpen());

    DriverRecord more = fullRecord();
    QVERIFY(!db->saveDriver(more));
    // A failed insert leaves the id at -1, so the same record can still be saved as new later.
    QCOMPARE(more.id, -1);
    QVERIFY(!db->lastError().isEmpty());
    QVERIFY(!db->deleteDriver(r.id));
    QVERIFY(!db->clearAllDrivers());
    QCOMPARE(db->driverCount(), 0);
    QVERIFY(db->allDrivers().isEmpty());
    // Empty text finds every driver in an open store, so the empty result here comes from the
    // store being closed.
    QVERIFY(db->searchDrivers(QString()).isEmpty());
    QCOMPARE(db->loadDriver(r.id).id, -1);

    QVERIFY(db->open()); // nothing was lost by closing
    QCOMPARE(db->driverCount(), 1);
}

void TestDriverDb::emptyPathUsesAppDataFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    DriverDatabase store;
    QCOMPARE(store.path(), dir + QStringLiteral("/qarvel_drivers.db"));
    QVERIFY(QFileInfo(dir).isDir()); // created at construction
    QVERIFY2(store.open(), qPrintable(store.lastError()));
    store.close();
    QFile::remove(store.path());
}

void TestDriverDb::storesInOneProcessAreIndependent()
{
    // Taken while the fixture's store is open, so its connection is part of the list that must be
    // the same at the end.
    const QStringList before = QSqlDatabase::connectionNames();
    {
        DriverDatabase second(file(QStringLiteral("second.db")));
        QVERIFY(second.open());
        add(QStringLiteral("First"), QStringLiteral("1"), QStringLiteral("2020-01-01"));
        DriverRecord r = fullRecord();
        QVERIFY(second.saveDriver(r));
        QCOMPARE(db->driverCount(), 1);
        QCOMPARE(second.driverCount(), 1);
        QCOMPARE(second.allDrivers().value(0).make, QStringLiteral("Acme"));

        // Closing one store leaves the other working.
        second.close();
        QCOMPARE(db->driverCount(), 1);
        // Opened again so that the destructor at the end of the block has a live connection to
        // remove.
        QVERIFY(second.open());
    }
    // The fixture's file was empty, so the driver added above has id 1.
    QCOMPARE(db->loadDriver(1).make, QStringLiteral("First"));
    QCOMPARE(QSqlDatabase::connectionNames(), before);
    // With the last store gone, a connection name still registered would be a leak. The reset in
    // cleanup() then finds a null pointer, which is harmless.
    db.reset();
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

// Creates a QCoreApplication only, so the test needs no display. The .moc include below is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestDriverDb)
#include "tst_driverdb.moc"
