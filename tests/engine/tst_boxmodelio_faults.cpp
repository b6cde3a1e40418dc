/*
 * Puts the saving and loading of model files under conditions that must make them fail: a full
 * disk, a folder that cannot be written, files that are not ordinary files, and names that are too
 * long. The save test writes a good file first, applies one fault around a second save, lifts it
 * and then compares the folder with its earlier state. The load tests build a file or a document
 * that must be refused and expect an error and no models. Helpers from the faults namespace set up
 * and lift the faults.
 */
#include "support/faults.h"

#include "engine/boxmodelio.h"
#include "engine/userfile.h"

#include <QJsonDocument>

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Saving models and projects under injected faults: the save reports the failure and the file
// saved before stays byte for byte, with no temporary file left beside it.
class TestBoxModelIoFaults : public QObject
{
    Q_OBJECT
private slots:
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void overlongNameIsRefused_data();
    void overlongNameIsRefused();
};

namespace {

// Sets the name and a few numbers and leaves the rest at the defaults; the name is what the tests
// use to tell the old file from the edited one.
BoxModel namedModel(const QString &name)
{
    BoxModel m;
    m.name = name;
    m.fs = 31;
    m.Qts = 0.38;
    m.Vas_L = 62;
    return m;
}

} // namespace

void TestBoxModelIoFaults::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("project");
    QTest::addColumn<int>("models");
    // One model is a document smaller than the file's write buffer: the bytes only reach the
    // disk at the flush, after every write call has reported success.
    QTest::newRow("model, disk full") << "disk full" << false << 1;
    QTest::newRow("small project, disk full") << "disk full" << true << 2;
    // Sixty models make a much longer document than one or two, so the failure can also come in
    // the middle of writing.
    QTest::newRow("large project, disk full") << "disk full" << true << 60;
    QTest::newRow("model, read-only folder") << "read-only" << false << 1;
    QTest::newRow("project, read-only folder") << "read-only" << true << 3;
    QTest::newRow("model, folder vanished") << "vanished" << false << 1;
    QTest::newRow("project, folder vanished") << "vanished" << true << 3;
}

void TestBoxModelIoFaults::failedSaveKeepsOldFile()
{
    QFETCH(QString, fault);
    QFETCH(bool, project);
    QFETCH(int, models);
    QTemporaryDir tmp;
    // A folder below the temporary one, so that it can be made read-only while its parent stays
    // writable.
    const QString folder = tmp.filePath(QStringLiteral("designs"));
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + (project ? QStringLiteral("/p.tsproj") : QStringLiteral("/m.tsbox"));
    const QList<BoxModel> saved{namedModel(QStringLiteral("Saved before"))};
    QVERIFY(project ? boxmodelio::saveTsproj(path, saved) : boxmodelio::saveTsbox(path, saved[0]));
    const QByteArray before = faults::contents(path);

    bool keepsOldFile = true;
    // Where the folder cannot be made read-only, the save goes to a place where nothing can be
    // created. The old file is then not the target, so the checks on it are skipped.
    if (fault == QLatin1String("read-only") && !faults::makeReadOnly(folder)) {
        path = faults::folderNothingCanBeCreatedIn() + QStringLiteral("/p.tsproj");
        keepsOldFile = false;
    } else if (fault == QLatin1String("vanished")) {
        // The folder "gone" is never created, so the path has no parent folder.
        path = tmp.filePath(QStringLiteral("gone/again.tsproj"));
        keepsOldFile = false;
    }

    const QList<BoxModel> edited(models, namedModel(QStringLiteral("Edited")));
    QString error;
    bool ok = true;
    {
        // Held by pointer because just some rows need the fault. It is destroyed at the end of the
        // block, before the results are checked.
        std::unique_ptr<faults::DiskFull> full;
        if (fault == QLatin1String("disk full"))
            full = std::make_unique<faults::DiskFull>(64);
        ok = project ? boxmodelio::saveTsproj(path, edited, &error)
                     : boxmodelio::saveTsbox(path, edited[0], &error);
    }
    // Has to come before the checks: a failed one leaves the function at once, and a folder still
    // read-only could keep the temporary folder from being removed.
    faults::makeWritable(folder);

    QVERIFY(!ok);
    // The start shared by the messages for a file that cannot be opened and one that cannot be
    // written.
    QVERIFY2(error.startsWith(QStringLiteral("Cannot ")), qPrintable(error));
    if (keepsOldFile) {
        QCOMPARE(faults::contents(path), before);
        // One file means that just the old one is there and no temporary file was left.
        QCOMPARE(faults::filesIn(folder).size(), 1);
        const boxmodelio::LoadResult r =
            project ? boxmodelio::loadTsprojFile(path) : boxmodelio::loadTsboxFile(path);
        QVERIFY(r.ok);
        QCOMPARE(r.models.first().name, QStringLiteral("Saved before"));
    }
}

void TestBoxModelIoFaults::hostileFilesAreRefused_data()
{
    // What a load must refuse at once, without reading: each used to be read to its end.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("project linked to /dev/zero") << "zero"
                                                 << "Not a regular file";
    QTest::newRow("FIFO") << "fifo"
                          << "Not a regular file";
    QTest::newRow("file over 64 MB") << "large"
                                     << "File too large (over 64 MB).";
}

void TestBoxModelIoFaults::hostileFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.tsproj"));
    if (kind == QLatin1String("zero")) {
        // Reading /dev/zero never reaches an end, so a loader that reads to the end would not
        // return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for reading normally waits for a writer. None comes here, so a loader
        // that simply opened it would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that must be refused.
        QVERIFY(f.resize(userfile::kMaxModelFileBytes + 1)); // sparse: no disk space used
    }
    // Both loaders get the same path, since the refusal must come before the content or type
    // matters.
    for (const auto load : {&boxmodelio::loadTsprojFile, &boxmodelio::loadTsboxFile}) {
        const boxmodelio::LoadResult r = load(path);
        QVERIFY(!r.ok);
        QVERIFY(r.models.isEmpty());
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
    }
}

void TestBoxModelIoFaults::overlongNameIsRefused_data()
{
    QTest::addColumn<bool>("project");
    QTest::newRow("model file") << false;
    QTest::newRow("project file") << true;
}

void TestBoxModelIoFaults::overlongNameIsRefused()
{
    QFETCH(bool, project);
    const auto bytes = [project](const QString &name) {
        // In a project the long name sits on the second model, so checking just the first would
        // miss it.
        const BoxModel m = namedModel(name);
        const QJsonObject doc =
            project ? boxmodelio::tsprojDocument({namedModel(QStringLiteral("A")), m})
                    : boxmodelio::tsboxDocument(m);
        return QJsonDocument(doc).toJson();
    };
    const auto load = project ? &boxmodelio::loadTsproj : &boxmodelio::loadTsbox;
    // Exactly the permitted length must still load; one more character must not.
    const QString longest(boxmodelio::kMaxNameLength, QLatin1Char('n'));
    QVERIFY(load(bytes(longest)).ok);
    const boxmodelio::LoadResult r = load(bytes(longest + QLatin1Char('n')));
    QVERIFY(!r.ok);
    // The first model of the project is fine by itself but is not returned either.
    QVERIFY(r.models.isEmpty());
    QVERIFY2(r.error.startsWith(QLatin1String("A model name is longer than 10000 characters")),
             qPrintable(r.error));
}

QTEST_GUILESS_MAIN(TestBoxModelIoFaults)
#include "tst_boxmodelio_faults.moc"
