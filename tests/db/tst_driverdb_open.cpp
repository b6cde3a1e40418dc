/*
 * Checks what opening a database file does to the file itself: creating it, adding missing
 * columns, refusing it, or reading it without write access. Most tests prepare a file with raw SQL
 * or plain bytes, open it through DriverDatabase, and then inspect it again from outside, by
 * column list, hash or folder listing. The raw connection shares one fixed name, so sqlOnFile
 * removes it before returning and the next call can add it again. The column lists at the top
 * describe the older layouts and the expected result, so a change to the stored columns has to be
 * made there as well.
 */
#include "db/driverdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Opening files of every kind: new, older layouts, damaged upgrades, files that are not
// databases, folders that cannot exist and files without write permission.
class TestDriverDbOpen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void newFileGetsTheTable();
    void oldFileGainsMissingColumnsInOrder();
    void previousReleaseFileGainsTheCoilColumns();
    void dualCoilFileGainsTheCoilValueColumns();
    void columnInOtherCaseIsNotAddedAgain();
    void failedMigrationLeavesFileAsItWas();
    void notADatabaseIsNeverTouched_data();
    void notADatabaseIsNeverTouched();
    void folderThatCannotBeCreated();
    void readOnlyFileOpensForReading();

private:
    // Only builds the path; nothing is created, so a test can name a file that must not exist yet.
    QString file(const QString &name) const { return tmp->filePath(name); }
    std::unique_ptr<QTemporaryDir> tmp;
};

namespace {

// The order counts: tests compare it with the order in the file, and older layouts are cut from
// its front. A new column therefore belongs at the end.
const QStringList migrationColumns = {"v_meas",
                                      "r_series",
                                      "voltage_mode",
                                      "Znom",
                                      "fLe",
                                      "KLe",
                                      "Xmax",
                                      "Xlim",
                                      "Pe",
                                      "Hg",
                                      "Vd",
                                      "is_dvc",
                                      "dvc_wiring",
                                      "field_origins",
                                      "user_entered_fields",
                                      "spl",
                                      "coil_model",
                                      "coil_n",
                                      "L2",
                                      "R2",
                                      "Re_coil",
                                      "Le_coil",
                                      "BL_coil"};

// The old layout: every column of the first release, none of the later ones.
const QString oldTable = QStringLiteral(
    "CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT, make TEXT NOT NULL, "
    "model TEXT NOT NULL, date_measured TEXT, measured_by TEXT, notes TEXT, Re REAL, fs REAL, "
    "Zmax REAL, f1 REAL, f2 REAL, delta_m REAL, fo REAL, Dd REAL, Zmin REAL, f3 REAL, Z12 REAL, "
    "fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, Qts REAL, mms REAL, Rms REAL, BL REAL, "
    "Cms REAL, Sd REAL, Vas REAL, Le REAL%1)");

// Runs SQL on a file through a connection of the test's own; returns the first column of
// every row of the last statement.
QStringList sqlOnFile(const QString &path, const QStringList &statements)
{
    // A failing set-up statement ends the whole run through qFatal, since the checks after it
    // would mean nothing. One query object runs all the statements, so only the last one's rows
    // are left to read, and a last statement that selects nothing gives an empty list.
    QStringList rows;
    {
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_raw"));
        raw.setDatabaseName(path);
        if (!raw.open())
            qFatal("cannot open %s", qPrintable(path));
        QSqlQuery q(raw);
        for (const QString &sql : statements) {
            if (!q.exec(sql))
                qFatal("%s failed", qPrintable(sql));
        }
        while (q.next())
            rows << q.value(0).toString();
    }
    // Must stay outside the block above: the handle and the query have to be gone before the
    // connection name is released.
    QSqlDatabase::removeDatabase(QStringLiteral("test_raw"));
    return rows;
}

QStringList columnsOf(const QString &path)
{
    // Names come in table order, and SQLite appends an added column at the end, so comparing two
    // of these lists also checks the order of the upgrade.
    return sqlOnFile(path, {QStringLiteral("SELECT name FROM pragma_table_info('drivers')")});
}

// Covers the main file only, not a journal or log beside it. A file that cannot be opened gives an
// empty array instead of a hash.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The trailing wildcard finds the file itself and whatever SQLite puts beside it under the same
// name, such as -journal, -wal and -shm.
QStringList siblingsOf(const QString &path)
{
    const QFileInfo fi(path);
    return QDir(fi.absolutePath()).entryList({fi.fileName() + QLatin1Char('*')}, QDir::Files);
}

} // namespace

void TestDriverDbOpen::initTestCase()
{
    // Sends the writable standard locations to test folders, so that code asking for them does not
    // reach the user's own data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDriverDbOpen::init()
{
    // Runs before every test and every data row. Assigning the new folder deletes the previous one
    // with its files; the databases opened there were local to their test and are gone by then.
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
}

void TestDriverDbOpen::newFileGetsTheTable()
{
    // Neither sub nor dir exists yet, so open() has to create both.
    const QString path = file(QStringLiteral("sub/dir/new.db"));
    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QVERIFY(db.isOpen());
    QVERIFY(!db.isReadOnly());
    QCOMPARE(db.driverCount(), 0);
    const QStringList cols = columnsOf(path);
    // 29 columns of the first layout, id included, plus the 23 in migrationColumns. Adding a
    // column changes this number.
    QCOMPARE(cols.size(), 52);
    QCOMPARE(cols.mid(cols.size() - 5), QStringList({"L2", "R2", "Re_coil", "Le_coil", "BL_coil"}));
    // WAL mode is recorded in the file, so a separate connection sees it too.
    QCOMPARE(sqlOnFile(path, {QStringLiteral("PRAGMA journal_mode")}), QStringList({"wal"}));
}

void TestDriverDbOpen::oldFileGainsMissingColumnsInOrder()
{
    const QString path = file(QStringLiteral("old.db"));
    QVERIFY(QFile::copy(QStringLiteral(QARVEL_TEST_DATA "/old_schema_v1.db"), path));
    // QFile::copy takes over the permissions of the source, and a read-only test folder would
    // otherwise give a file that cannot be upgraded.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QStringList before = columnsOf(path);

    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(columnsOf(path), before + migrationColumns);

    const QList<DriverRecord> all = db.allDrivers();
    QCOMPARE(all.size(), 2);
    const DriverRecord acme = all.first();
    QCOMPARE(acme.make, QStringLiteral("Acme"));
    QCOMPARE(acme.date_measured, QDate(2019, 4, 2));
    QCOMPARE(acme.notes, QStringLiteral("first pair"));
    QCOMPARE(acme.fs, 32.5);
    QCOMPARE(acme.Vas, 0.0765);
    // The old file has no v_meas or r_series column, so 1.0 and 50.0 are defaults and not stored
    // measurements. Other added columns, such as Xmax, read as 0.
    QCOMPARE(acme.v_meas, 1.0);
    QCOMPARE(acme.r_series, 50.0);
    QCOMPARE(acme.Xmax, 0.0);
    QCOMPARE(acme.field_origins, quint64(0));
    QCOMPARE(acme.Le, 0.00048);
    QCOMPARE(acme.coil_model, 0);
    QCOMPARE(acme.coil_n, 0.0);
    QCOMPARE(acme.L2, 0.0);
    QCOMPARE(acme.R2, 0.0);
    QVERIFY(all.last().notes.isEmpty()); // NULL text

    // The upgraded file takes new drivers after the old ones.
    DriverRecord r;
    r.make = QStringLiteral("New");
    r.model = QStringLiteral("One");
    r.Xmax = 6.5;
    QVERIFY2(db.saveDriver(r), qPrintable(db.lastError()));
    QCOMPARE(r.id, 3);
    QCOMPARE(db.loadDriver(3).Xmax, 6.5);
}

// A file of the release before the coil network was stored: every other column, drivers with a
// semi-inductance among them. It is upgraded in place, keeps every row and value, and its coil
// reads as model 0, which the enclosure computes as the semi-inductance it always was.
void TestDriverDbOpen::previousReleaseFileGainsTheCoilColumns()
{
    const QString path = file(QStringLiteral("previous.db"));
    QStringList earlier;
    // indexOf plus one keeps spl itself: 16 of the 23 columns are present beforehand, which leaves
    // 7 for the upgrade to add.
    for (const QString &c : migrationColumns.mid(0, migrationColumns.indexOf("spl") + 1))
        earlier << c + QStringLiteral(" REAL DEFAULT 0");
    // The placeholder in oldTable sits directly before the closing bracket, so the inserted text
    // has to begin with its own comma.
    sqlOnFile(path, {oldTable.arg(QStringLiteral(", ") + earlier.join(QStringLiteral(", "))),
                     QStringLiteral("INSERT INTO drivers (make, model, fs, Re, Le, fLe, KLe, spl) "
                                    "VALUES ('Acme', 'W8', 32.5, 5.6, 0.00048, 1000, 0.012, 88)"),
                     QStringLiteral("INSERT INTO drivers (make, model, fs, Le) "
                                    "VALUES ('Borel', 'T25', 850, 0.00002)")});
    const QStringList before = columnsOf(path);

    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(columnsOf(path), before + QStringList({"coil_model", "coil_n", "L2", "R2", "Re_coil",
                                                    "Le_coil", "BL_coil"}));
    const DriverRecord acme = db.loadDriver(1);
    QCOMPARE(acme.make, QStringLiteral("Acme"));
    QCOMPARE(acme.Le, 0.00048);
    QCOMPARE(acme.fLe, 1000.0);
    QCOMPARE(acme.KLe, 0.012);
    QCOMPARE(acme.spl, 88.0);
    QCOMPARE(acme.coil_model, 0);
    QCOMPARE(acme.L2, 0.0);
    QCOMPARE(db.loadDriver(2).Le, 0.00002);
    QCOMPARE(db.driverCount(), 2);

    DriverRecord lr2 = acme;
    // With -1 the save inserts a new row; keeping the loaded id would overwrite Acme.
    lr2.id = -1;
    lr2.coil_model = 2;
    lr2.L2 = 0.0009;
    lr2.R2 = 4.0;
    QVERIFY2(db.saveDriver(lr2), qPrintable(db.lastError()));
    db.close();
    // A second object on the same path shows that the values came from the file, and that an
    // upgraded file opens again.
    DriverDatabase again(path);
    QVERIFY2(again.open(), qPrintable(again.lastError()));
    const DriverRecord back = again.loadDriver(lr2.id);
    QCOMPARE(back.coil_model, 2);
    QCOMPARE(back.L2, 0.0009);
    QCOMPARE(back.R2, 4.0);
}

// A file of the release before one coil's values were stored: a dual-coil driver whose Re and
// BL are its coils in parallel. It keeps them, reads no coil values (the figures stand as the
// coils wired), and takes coil values from then on.
void TestDriverDbOpen::dualCoilFileGainsTheCoilValueColumns()
{
    const QString path = file(QStringLiteral("dual.db"));
    QStringList earlier;
    // Cutting after R2 leaves 20 of the 23 columns in place, so only the three per-coil ones are
    // missing.
    for (const QString &c : migrationColumns.mid(0, migrationColumns.indexOf("R2") + 1))
        earlier << c + QStringLiteral(" REAL DEFAULT 0");
    sqlOnFile(path, {oldTable.arg(QStringLiteral(", ") + earlier.join(QStringLiteral(", "))),
                     QStringLiteral("INSERT INTO drivers (make, model, fs, Re, BL, is_dvc, "
                                    "dvc_wiring) VALUES ('Acme', 'D12', 29, 2.0, 12.5, 1, 1)")});
    const QStringList before = columnsOf(path);

    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(columnsOf(path), before + QStringList({"Re_coil", "Le_coil", "BL_coil"}));
    DriverRecord dual = db.loadDriver(1);
    QVERIFY(dual.is_dvc);
    QCOMPARE(dual.dvc_wiring, 1);
    QCOMPARE(dual.Re, 2.0);
    QCOMPARE(dual.BL, 12.5);
    QCOMPARE(dual.Re_coil, 0.0);
    QCOMPARE(dual.BL_coil, 0.0);

    // The id stays 1, so this save rewrites the upgraded row. Re stays at the loaded 2.0, the
    // parallel value of two 4.0 coils, although the wiring changes.
    dual.Re_coil = 4.0;
    dual.Le_coil = 0.0011;
    dual.BL_coil = 12.5;
    dual.dvc_wiring = 2;
    QVERIFY2(db.saveDriver(dual), qPrintable(db.lastError()));
    db.close();
    DriverDatabase again(path);
    QVERIFY2(again.open(), qPrintable(again.lastError()));
    // Comparing the whole record also catches a save that disturbs a field this test did not set.
    QCOMPARE(again.loadDriver(1), dual);
}

// SQLite compares column names without regard to case, so adding Znom beside ZNOM would fail as a
// duplicate and stop the upgrade.
void TestDriverDbOpen::columnInOtherCaseIsNotAddedAgain()
{
    const QString path = file(QStringLiteral("caps.db"));
    sqlOnFile(path, {oldTable.arg(QStringLiteral(", ZNOM REAL, SPL REAL"))});
    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QStringList want = migrationColumns;
    want.removeAll(QStringLiteral("Znom"));
    want.removeAll(QStringLiteral("spl"));
    const QStringList cols = columnsOf(path);
    // SPL is the last column of the prepared table, so everything after it was added by the
    // upgrade: the 23 names less the two already there.
    QCOMPARE(cols.mid(cols.indexOf(QStringLiteral("SPL")) + 1), want);
    QVERIFY(!cols.contains(QStringLiteral("Znom")));
}

void TestDriverDbOpen::failedMigrationLeavesFileAsItWas()
{
    // A generated column is invisible to PRAGMA table_info, so the upgrade tries to add "Pe"
    // and SQLite refuses the duplicate name after v_meas … Xlim were already added.
    const QString path = file(QStringLiteral("blocked.db"));
    sqlOnFile(path,
              {oldTable.arg(QStringLiteral(", Pe REAL GENERATED ALWAYS AS (0)")),
               QStringLiteral("INSERT INTO drivers (make, model, fs) VALUES ('A', 'B', 40)")});
    // Taken once the preparing connection is closed, so the hash covers the finished file. Reading
    // the columns afterwards writes nothing.
    const QByteArray before = digest(path);
    const QStringList columnsBefore = columnsOf(path);

    DriverDatabase db(path);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    // The prefix names the column that stopped the upgrade; the text after it is SQLite's own, so
    // only a part of that is checked below.
    QVERIFY2(
        db.lastError().startsWith(QStringLiteral("Schema migration failed (adding column 'Pe'): ")),
        qPrintable(db.lastError()));
    QVERIFY(db.lastError().contains(QStringLiteral("duplicate column")));
    QCOMPARE(columnsOf(path), columnsBefore); // v_meas … Xlim were rolled back
    // Equal bytes say more than equal columns: switching to WAL changes the file header, so the
    // journal mode was left alone as well.
    QCOMPARE(digest(path), before);
}

void TestDriverDbOpen::notADatabaseIsNeverTouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("make,model\nAcme,W8\n");
    QTest::newRow("binary") << QByteArray(4096, '\x5a');
    // One character away from the real signature, which ends in 3. The length is given because the
    // text contains a zero byte, where the constructor would otherwise stop: 15 characters, the
    // zero and 9 more make 25.
    QTest::newRow("almost the signature") << QByteArray("SQLite format 2\0 and more", 25);
}

void TestDriverDbOpen::notADatabaseIsNeverTouched()
{
    QFETCH(QByteArray, content);
    const QString path = file(QStringLiteral("notes.db"));
    {
        // The block closes the file, so the content is written out before the database looks at
        // it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    DriverDatabase db(path);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QVERIFY2(db.lastError().contains(QStringLiteral("not an SQLite database")),
             qPrintable(db.lastError()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
    QCOMPARE(siblingsOf(path), QStringList({"notes.db"})); // no journal or WAL left behind
    DriverRecord r;
    r.make = r.model = QStringLiteral("X");
    // A store that failed to open must refuse a save, not create a database over the user's file.
    QVERIFY(!db.saveDriver(r));
}

void TestDriverDbOpen::folderThatCannotBeCreated()
{
    // A regular file where the folder should be.
    const QString blocker = file(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    DriverDatabase db(blocker + QStringLiteral("/sub/drivers.db"));
    QVERIFY(!db.open());
    QVERIFY2(db.lastError().contains(QStringLiteral("Cannot create the folder")),
             qPrintable(db.lastError()));

    // Here the path exists, so the failure comes from opening it and not from creating a folder;
    // any non-empty message will do.
    DriverDatabase dir(tmp->path()); // a folder, not a file
    QVERIFY(!dir.open());
    QVERIFY(!dir.lastError().isEmpty());
}

void TestDriverDbOpen::readOnlyFileOpensForReading()
{
    const QString path = file(QStringLiteral("ro.db"));
    int id = -1;
    {
        // The writer's lifetime ends with the block, before write permission is taken away, so
        // that its log can still be folded into the file.
        DriverDatabase db(path);
        QVERIFY(db.open());
        DriverRecord r;
        r.make = QStringLiteral("Kept");
        r.model = QStringLiteral("Safe");
        r.fs = 28;
        QVERIFY(db.saveDriver(r));
        id = r.id;
    }
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = digest(path);

    DriverDatabase db(path);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QVERIFY(db.isReadOnly());
    QCOMPARE(db.driverCount(), 1);
    QCOMPARE(db.loadDriver(id).make, QStringLiteral("Kept"));
    // The lower-case fragment has to find the model Safe: the search matches part of a word and
    // ignores case.
    QCOMPARE(db.searchDrivers(QStringLiteral("saf")).size(), 1);

    // Every write reports its failure; none pretends to succeed.
    DriverRecord edit = db.loadDriver(id);
    edit.notes = QStringLiteral("changed");
    QVERIFY(!db.saveDriver(edit));
    QVERIFY2(db.lastError().contains(QStringLiteral("read-only")), qPrintable(db.lastError()));
    // edit carries a stored id and tries the update path; the copy with -1 tries the insert path,
    // and must not come back with an id.
    DriverRecord fresh = edit;
    fresh.id = -1;
    QVERIFY(!db.saveDriver(fresh));
    QCOMPARE(fresh.id, -1);
    QVERIFY(!db.deleteDriver(id));
    QVERIFY(!db.clearAllDrivers());
    QList<DriverRecord> list{fresh};
    QVERIFY(!db.replaceAllDrivers(list));
    // addDrivers returns how many records it stored, so its failure shows as 0 and not as false.
    QCOMPARE(db.addDrivers(list), 0);
    QCOMPARE(list.first().id, -1);

    QCOMPARE(db.driverCount(), 1);
    QVERIFY(db.loadDriver(id).notes.isEmpty());
    db.close();
    // Hashed after close(), so that a write made while closing would be noticed too.
    QCOMPARE(digest(path), before);
    // Windows refuses to delete a read-only file, so write permission is given back before the
    // folder is removed.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_GUILESS_MAIN(TestDriverDbOpen)
#include "tst_driverdb_open.moc"
