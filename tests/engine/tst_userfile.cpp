/*
 * Exercises the writing and reading of user files against real file-system objects in temporary
 * folders: a write cut short by a size limit, FIFOs, device nodes, folders, symbolic links and
 * files over a size bound. Each failing case checks the result and the error text. The write tests
 * then look at what is left on disk, since a refused or broken save must leave the target as it
 * was, and the read tests check that no bytes are handed back.
 */
#include "support/faults.h"

#include "engine/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The one way user files are written and read: whole or not at all, never over something that
// is not a regular file, never more than a bound.
class TestUserFile : public QObject
{
    Q_OBJECT
private slots:
    void shortWriteKeepsOldFile_data();
    void shortWriteKeepsOldFile();
    void nonRegularTargetsAreRefused_data();
    void nonRegularTargetsAreRefused();
    void symlinkToFileIsWrittenThrough();
    void readerRefusesWhatIsNotAFile_data();
    void readerRefusesWhatIsNotAFile();
    void readerBoundsTheSize();
};

namespace {

// Aborts the run if the FIFO cannot be made, because the tests would otherwise be looking at a
// missing path instead of a FIFO.
QString makeFifo(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        qFatal("cannot create a FIFO");
    return path;
}

} // namespace

void TestUserFile::shortWriteKeepsOldFile_data()
{
    // A file-size limit inside the one large write: write() returns a short count, which the
    // helper must see even though flush() and the file's error state stay clean afterwards.
    QTest::addColumn<qint64>("limit");
    QTest::newRow("64 KB of 1 MB") << qint64(64 * 1024);
    QTest::newRow("half") << qint64(512 * 1024);
    // The limit is 1048575 bytes for 1048576 bytes of data, the smallest possible shortfall.
    QTest::newRow("one byte short") << qint64(1024 * 1024 - 1);
}

void TestUserFile::shortWriteKeepsOldFile()
{
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    const QByteArray old("id,make\n1,Kept\n");
    QVERIFY(faults::writeFile(path, old));
    const QByteArray large(1024 * 1024, 'x');

    QString error;
    bool ok = true;
    {
        // The limit object lives only to the closing brace, so the checks below run after it has
        // been destroyed.
        const faults::DiskFull full{rlim_t(limit)};
        ok = userfile::writeAtomically(path, large, &error);
    }
    QVERIFY(!ok);
    QVERIFY2(error.startsWith(QLatin1String("Cannot write file")), qPrintable(error));
    QCOMPARE(faults::contents(path), old);
    // The folder must hold the old file and nothing else: a temporary file left behind by the
    // failed write would show up here.
    QCOMPARE(faults::filesIn(dir.path()), QStringList{QStringLiteral("export.csv")});
}

void TestUserFile::nonRegularTargetsAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a device node") << "device";
    QTest::newRow("folder") << "folder";
}

void TestUserFile::nonRegularTargetsAreRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString target;
    if (kind == QLatin1String("fifo")) {
        target = makeFifo(dir, QStringLiteral("pipe.tsproj"));
    } else if (kind == QLatin1String("device")) {
        // A link to /dev/null stands in for the device itself: the link is followed, and the
        // node must survive (a rename over it would replace it with a regular file).
        target = dir.filePath(QStringLiteral("null.tsproj"));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), target));
    } else {
        target = dir.filePath(QStringLiteral("folder.tsproj"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.tsproj")));
    }
    // The same question is put twice, first through the check on its own and then through the
    // write, which must refuse by itself and report the same text. A caller that skips the check
    // is thus still refused.
    QVERIFY(!userfile::saveTargetProblem(target).isEmpty());
    QString error;
    QVERIFY(!userfile::writeAtomically(target, QByteArray("{}"), &error));
    QCOMPARE(error, userfile::saveTargetProblem(target));

    const QFileInfo after(target);
    // QFileInfo follows links for exists() and isFile(), so for the device row this looks at
    // /dev/null, while isSymLink() below looks at the link itself.
    QVERIFY(after.exists() && !after.isFile());
    if (kind == QLatin1String("device")) {
        QVERIFY(after.isSymLink());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
    }
}

void TestUserFile::symlinkToFileIsWrittenThrough()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.tsbox"));
    const QString link = dir.filePath(QStringLiteral("link.tsbox"));
    QVERIFY(faults::writeFile(real, "old"));
    QVERIFY(QFile::link(real, link));
    QVERIFY(userfile::saveTargetProblem(link).isEmpty());
    QVERIFY(userfile::writeAtomically(link, "new"));
    // Renaming a new file over the link's own path would turn the link into a regular file and
    // leave the old text in the real one; this line and the next rule out both.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(faults::contents(real), QByteArray("new"));
}

void TestUserFile::readerRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    // /dev/zero never ends, so reading it to the end would not finish, and a plain blocking open
    // of a FIFO for reading waits for a writer. Both must be recognised by their type and not by
    // trying to read them.
    QTest::newRow("link to /dev/zero") << "zero" << int(userfile::ReadStatus::NotRegular);
    QTest::newRow("FIFO nobody writes to") << "fifo" << int(userfile::ReadStatus::NotRegular);
    QTest::newRow("folder") << "folder" << int(userfile::ReadStatus::NotRegular);
    QTest::newRow("missing") << "missing" << int(userfile::ReadStatus::CannotOpen);
}

void TestUserFile::readerRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QTemporaryDir dir;
    // The "missing" row has no branch below, so it keeps this path, at which nothing is created.
    QString path = dir.filePath(QStringLiteral("project.tsproj"));
    if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("fifo"))
        path = makeFifo(dir, QStringLiteral("pipe.tsproj"));
    else if (kind == QLatin1String("folder"))
        path = dir.path();

    // Filled beforehand so that the isEmpty() check proves the reader clears the buffer on
    // failure, not merely that it added nothing.
    QByteArray bytes("left over");
    QString error;
    QCOMPARE(int(userfile::readRegularFile(path, userfile::kMaxModelFileBytes, bytes, &error)),
             status);
    QVERIFY(bytes.isEmpty());
    QVERIFY2(error.startsWith(QLatin1String("Cannot open file.")), qPrintable(error));
}

void TestUserFile::readerBoundsTheSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drivers.csv"));
    // One byte over the first bound and exactly at the second: 1001 bytes are refused with a bound
    // of 1000 and accepted with 1001, so the bound itself is still allowed.
    QVERIFY(faults::writeFile(path, QByteArray(1001, 'a')));
    QByteArray bytes;
    QString error;
    QCOMPARE(userfile::readRegularFile(path, 1000, bytes, &error), userfile::ReadStatus::TooLarge);
    QVERIFY(bytes.isEmpty());
    QVERIFY2(error.startsWith(QLatin1String("File too large")), qPrintable(error));
    QCOMPARE(userfile::readRegularFile(path, 1001, bytes, &error), userfile::ReadStatus::Ok);
    QCOMPARE(bytes.size(), 1001);
}

QTEST_GUILESS_MAIN(TestUserFile)
#include "tst_userfile.moc"
