#include "../tst_faults_support.h"

#include "engine/boxmodelio.h"

#include <QTemporaryDir>
#include <QTest>

// Saving models and projects under injected faults: the save reports the failure and the file
// saved before stays byte for byte, with no temporary file left beside it.
class TestBoxModelIoFaults : public QObject
{
    Q_OBJECT
private slots:
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
};

namespace {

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
    const QString folder = tmp.filePath(QStringLiteral("designs"));
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + (project ? QStringLiteral("/p.tsproj") : QStringLiteral("/m.tsbox"));
    const QList<BoxModel> saved{namedModel(QStringLiteral("Saved before"))};
    QVERIFY(project ? boxmodelio::saveTsproj(path, saved) : boxmodelio::saveTsbox(path, saved[0]));
    const QByteArray before = faults::contents(path);

    bool keepsOldFile = true;
    if (fault == QLatin1String("read-only") && !faults::makeReadOnly(folder)) {
        path = faults::folderNothingCanBeCreatedIn() + QStringLiteral("/p.tsproj");
        keepsOldFile = false;
    } else if (fault == QLatin1String("vanished")) {
        path = tmp.filePath(QStringLiteral("gone/again.tsproj"));
        keepsOldFile = false;
    }

    const QList<BoxModel> edited(models, namedModel(QStringLiteral("Edited")));
    QString error;
    bool ok = true;
    {
        std::unique_ptr<faults::DiskFull> full;
        if (fault == QLatin1String("disk full"))
            full = std::make_unique<faults::DiskFull>(64);
        ok = project ? boxmodelio::saveTsproj(path, edited, &error)
                     : boxmodelio::saveTsbox(path, edited[0], &error);
    }
    faults::makeWritable(folder);

    QVERIFY(!ok);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot ")), qPrintable(error));
    if (keepsOldFile) {
        QCOMPARE(faults::contents(path), before);
        QCOMPARE(faults::filesIn(folder).size(), 1);
        const boxmodelio::LoadResult r =
            project ? boxmodelio::loadTsprojFile(path) : boxmodelio::loadTsboxFile(path);
        QVERIFY(r.ok);
        QCOMPARE(r.models.first().name, QStringLiteral("Saved before"));
    }
}

QTEST_GUILESS_MAIN(TestBoxModelIoFaults)
#include "tst_boxmodelio_faults.moc"
