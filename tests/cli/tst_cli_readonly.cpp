#include "tst_cli_support.h"

#include "support/faults.h"
#include "support/unprivileged.h"

#include "db/driverdb.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Another user's shared collection: a database file this user may read but not write, in a
// folder this user may not write to. The command line, run as an unprivileged user, lists,
// searches and exports it, refuses to change it with a message that says why, and leaves the
// file and the folder as they were.
class TestCliReadOnly : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sharedCollectionReadsButIsNotChanged_data();
    void sharedCollectionReadsButIsNotChanged();
    void logLeftBehindIsNamedNotIgnored();
};

namespace {

void addDriver(DriverDatabase &db, const QString &make, const QString &model, double fs)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = fs;
    r.Qts = 0.4;
    r.Vas = 0.05;
    QVERIFY(db.saveDriver(r));
}

} // namespace

void TestCliReadOnly::initTestCase()
{
    QVERIFY2(QFile::exists(cliPath()), "qarvel-cli must be built before its tests");
    if (const QString why = unprivileged::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
}

void TestCliReadOnly::sharedCollectionReadsButIsNotChanged_data()
{
    // Whether the owner has the file open (its write-ahead log and shared memory beside it).
    QTest::addColumn<bool>("ownerHasItOpen");
    QTest::newRow("closed by its owner") << false;
    QTest::newRow("open by its owner") << true;
}

void TestCliReadOnly::sharedCollectionReadsButIsNotChanged()
{
    QFETCH(bool, ownerHasItOpen);
    QTemporaryDir tmp;
    const QString home = unprivileged::sharedFolder(tmp.path(), QStringLiteral("home"));
    const QString folder = tmp.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/drivers.db");
    // The owner's connection; kept open (with a change in its log) in one case.
    auto owner = std::make_unique<DriverDatabase>(path);
    QVERIFY(owner->open());
    addDriver(*owner, QStringLiteral("Acme"), QStringLiteral("W8"), 30);
    addDriver(*owner, QStringLiteral("Borel"), QStringLiteral("T25"), 900);
    if (!ownerHasItOpen)
        owner.reset();
    else
        addDriver(*owner, QStringLiteral("Cobalt"), QStringLiteral("M5"), 60);
    const int stored = ownerHasItOpen ? 3 : 2;
    // Readable by everyone, writable by nobody but its owner; the folder the same.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther));
    const QStringList before = faults::filesIn(folder);
    const QByteArray digest = faults::digest(path);

    const auto cli = [&](const QStringList &args) {
        return unprivileged::run(
            cliPath(), QStringList{QStringLiteral("db"), QStringLiteral("--db"), path} + args,
            home);
    };
    const unprivileged::Result version = unprivileged::run(cliPath(), {"--version"}, home);
    if (!version.started || version.exitCode != 0)
        QSKIP("the built program cannot be run by an unprivileged user from this build folder");

    const unprivileged::Result list = cli({QStringLiteral("list")});
    QVERIFY2(list.exitCode == 0, list.err.constData());
    QCOMPARE(QJsonDocument::fromJson(list.out).array().size(), stored);

    const unprivileged::Result search = cli({QStringLiteral("search"), QStringLiteral("Borel")});
    QVERIFY2(search.exitCode == 0, search.err.constData());
    QCOMPARE(QJsonDocument::fromJson(search.out).array().size(), 1);

    const QString csv = home + QStringLiteral("/export.csv");
    const unprivileged::Result exported = cli({QStringLiteral("export"), csv});
    QVERIFY2(exported.exitCode == 0, exported.err.constData());
    QCOMPARE(QJsonDocument::fromJson(exported.out).object().value("exported").toInt(), stored);
    QVERIFY(faults::contents(csv).contains("Borel,T25"));

    // A change is refused, and the message names the read-only state.
    const QString in = home + QStringLiteral("/more.csv");
    QVERIFY(faults::writeFile(in, "make,model,re,fs,qts\nDunmore,X1,6,40,0.4\n"));
    for (const QStringList &args :
         {QStringList{QStringLiteral("import"), in},
          QStringList{QStringLiteral("import"), in, QStringLiteral("--overwrite")}}) {
        const unprivileged::Result refused = cli(args);
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.err.contains("read-only"), refused.err.constData());
    }

    owner.reset();
    QCOMPARE(faults::filesIn(folder),
             ownerHasItOpen ? QStringList{QStringLiteral("drivers.db")} : before);
    if (!ownerHasItOpen)
        QCOMPARE(faults::digest(path), digest);
    DriverDatabase check(path);
    QVERIFY(check.open());
    QCOMPARE(check.driverCount(), stored);
    faults::makeWritable(folder);
}

// The owner's program ended without closing the file: its last changes are only in the log, and
// the shared memory that reading the log needs cannot be created in the folder. Reading the file
// alone would list the drivers without those changes; the command says why it cannot read.
void TestCliReadOnly::logLeftBehindIsNamedNotIgnored()
{
    QTemporaryDir tmp;
    const QString home = unprivileged::sharedFolder(tmp.path(), QStringLiteral("home"));
    const QString folder = tmp.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/drivers.db");
    {
        const QString live = tmp.filePath(QStringLiteral("live.db"));
        DriverDatabase owner(live);
        QVERIFY(owner.open());
        addDriver(owner, QStringLiteral("Acme"), QStringLiteral("W8"), 30);
        // The files as a crash leaves them: the database and its log, no shared memory.
        QVERIFY(QFile::copy(live, path));
        QVERIFY(QFile::copy(live + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
    }
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::ExeOther));
    const QStringList before = faults::filesIn(folder);
    const unprivileged::Result version = unprivileged::run(cliPath(), {"--version"}, home);
    if (!version.started || version.exitCode != 0)
        QSKIP("the built program cannot be run by an unprivileged user from this build folder");

    const QString csv = home + QStringLiteral("/export.csv");
    for (const QStringList &args :
         {QStringList{QStringLiteral("list")}, QStringList{QStringLiteral("export"), csv}}) {
        const unprivileged::Result r = unprivileged::run(
            cliPath(), QStringList{QStringLiteral("db"), QStringLiteral("--db"), path} + args,
            home);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains("-wal holds changes"), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }
    QVERIFY(!QFile::exists(csv));
    QCOMPARE(faults::filesIn(folder), before);
    faults::makeWritable(folder);
}

QTEST_GUILESS_MAIN(TestCliReadOnly)
#include "tst_cli_readonly.moc"
