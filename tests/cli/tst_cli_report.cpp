// qarvel-cli report: the PDF report of a model or project file without the window.

#include "tst_cli_support.h"

#include "engine/boxmodelio.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Each test starts the program as its own process, lets it write into a fresh QTemporaryDir, and
// judges it by exit status, output streams and the file left behind. The two _data() methods fill
// tables that Qt Test feeds row by row to projectReport() and errors(), so a new case there is
// normally just a new row.
class TestCliReport : public QObject
{
    Q_OBJECT
private slots:
    void projectReport_data();
    void projectReport();
    void modelFileReport();
    void runsWithoutPlatformOrDisplay();
    void errors_data();
    void errors();
    void helpNamesTheCommand();
};

namespace {

// Counts page objects in the raw bytes without parsing the PDF. Latin-1 maps every byte to one
// character, so binary streams pass through the conversion unharmed. It relies on page
// dictionaries being stored as plain text; inside compressed object streams they would not be
// found. An unreadable file gives -1, which no expected count equals.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead keeps out the page tree node: "/Type /Page" counts, "/Type /Pages" does not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// Looks at the header only. A file shorter than five bytes gives a shorter read and so compares
// unequal.
bool isPdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// Writes a project with one model more than the ten a report accepts. The models differ in name
// alone and keep defaults otherwise. The result is empty when saving fails, so callers must check
// it; the file lives only as long as dir.
QString elevenModelProject(const QTemporaryDir &dir)
{
    QList<BoxModel> models;
    for (int i = 0; i < 11; ++i) {
        BoxModel m;
        m.name = QStringLiteral("M%1").arg(i);
        models.append(m);
    }
    const QString path = dir.filePath(QStringLiteral("eleven.tsproj"));
    return boxmodelio::saveTsproj(path, models) ? path : QString();
}

} // namespace

void TestCliReport::projectReport_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    // Title and SPL, group delay; voltage, excursion; port velocity, maximum SPL; the tables.
    // Then a page of box plan for each model and a page for each stock sheet: one for the
    // sealed and the vented box, two for the 6th-order bandpass box.
    QTest::newRow("all models") << QStringList() << 4 + 3 + 4;
    // Models 2 and 0 are the bandpass and the sealed box: two plan pages and 2 + 1 sheet pages on
    // top of the four fixed ones, 9 in all. The list is deliberately not in file order.
    QTest::newRow("two models at 100 W total")
        << QStringList{QStringLiteral("--models"), QStringLiteral("2,0"), QStringLiteral("--power"),
                       QStringLiteral("100"), QStringLiteral("--total")}
        << 4 + 2 + 3;
    // Dropping the plans also drops the stock sheets, which leaves the four fixed pages.
    QTest::newRow("without the plans") << QStringList{QStringLiteral("--no-plans")} << 4;
}

void TestCliReport::projectReport()
{
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    // A new folder for every row, so the listing at the end sees the files of this run alone.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("report.pdf"));
    const CliRun r = runCli(QStringList{QStringLiteral("report"),
                                        cliFixture(QStringLiteral("mixed_project.tsproj")),
                                        QStringLiteral("-o"), out} +
                            options);
    // Checked first because a process that did not start leaves the default exit code -1 and empty
    // streams, which would hide the cause.
    QVERIFY(r.started);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QVERIFY(r.out.isEmpty());
    QVERIFY(isPdf(out));
    QCOMPARE(pdfPageCount(out), pages);
    // The PDF must be the only file there, so a temporary or partial file left beside the output
    // fails the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

void TestCliReport::modelFileReport()
{
    QTemporaryDir dir;
    // A consistent driver: Qes 0.5 and Qms 2 in parallel give 0.5 * 2 / 2.5 = 0.4, the Qts set
    // here.
    BoxModel m;
    m.name = QStringLiteral("One");
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.5;
    m.Qms = 2;
    m.Vas_L = 50;
    m.Re = 6;
    m.mms_g = 40;
    m.BL = 9;
    m.Sd_cm2 = 220;
    const QString model = dir.filePath(QStringLiteral("one.tsbox"));
    QVERIFY(boxmodelio::saveTsbox(model, m));
    const QString out = dir.filePath(QStringLiteral("one.pdf"));
    const CliRun r = runCli({QStringLiteral("report"), model, QStringLiteral("-o"), out});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(isPdf(out));
}

void TestCliReport::runsWithoutPlatformOrDisplay()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("headless.pdf"));
    // runCli() passes the caller's environment on unchanged, so this test drives QProcess itself.
    // The copy keeps variables such as library paths and loses just the three that would choose a
    // platform plugin or point to a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(cliPath(),
            {QStringLiteral("report"), cliFixture(QStringLiteral("mixed_project.tsproj")),
             QStringLiteral("-o"), out});
    // False on a timeout of 60 s and also when the process could not start, so no separate start
    // check is needed.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(isPdf(out));
}

void TestCliReport::errors_data()
{
    QTest::addColumn<QStringList>("args"); // "%dir" stands for a temporary folder
    QTest::addColumn<QString>("message");  // expected part of the one stderr line
    const QString project = cliFixture(QStringLiteral("mixed_project.tsproj"));
    const QString out = QStringLiteral("%dir/out.pdf");
    QTest::newRow("no -o") << QStringList{project} << "report: missing -o OUT.pdf";
    QTest::newRow("no file") << QStringList{QStringLiteral("-o"), out} << "report: missing FILE";
    QTest::newRow("missing file") << QStringList{QStringLiteral("%dir/none.tsproj"),
                                                 QStringLiteral("-o"), out}
                                  << "none.tsproj: Cannot open file.";
    QTest::newRow("invalid JSON") << QStringList{QStringLiteral("%dir/bad.tsproj"),
                                                 QStringLiteral("-o"), out}
                                  << "bad.tsproj: Not valid JSON: ";
    // Model 0 exists and 3 is one past the last, so the message must name the bad entry and not
    // the whole list.
    QTest::newRow("model out of range")
        << QStringList{project, QStringLiteral("-o"), out, QStringLiteral("--models"),
                       QStringLiteral("0,3")}
        << "--models: " + project + " has no model 3 (models 0 to 2)";
    QTest::newRow("model not a number")
        << QStringList{project, QStringLiteral("-o"), out, QStringLiteral("--models"),
                       QStringLiteral("1,x")}
        << "--models: 'x' is not a model number";
    QTest::newRow("model twice") << QStringList{project, QStringLiteral("-o"), out,
                                                QStringLiteral("--models"), QStringLiteral("1,1")}
                                 << "--models: model 1 is listed twice";
    QTest::newRow("bad power") << QStringList{project, QStringLiteral("-o"), out,
                                              QStringLiteral("--power"), QStringLiteral("-3")}
                               << "--power: '-3' is not a positive power in W";
    QTest::newRow("eleven models")
        << QStringList{QStringLiteral("%dir/eleven.tsproj"), QStringLiteral("-o"), out}
        << "eleven.tsproj: This report compares up to 10 models. You selected 11";
    // The name holds what QString::arg() takes for place markers. Were the path put into the
    // message before a later arg() call, %1 and %2 would be replaced; model 5 is there to force a
    // message that quotes the path.
    QTest::newRow("placeholders in the file name")
        << QStringList{QStringLiteral("%dir/a%1b%2.tsproj"), QStringLiteral("-o"), out,
                       QStringLiteral("--models"), QStringLiteral("5")}
        << "a%1b%2.tsproj has no model 5 (models 0 to 2)";
    // Opening a FIFO for writing normally blocks until a reader comes, so the program has to
    // refuse it by file type rather than hang.
    QTest::newRow("FIFO as output")
        << QStringList{project, QStringLiteral("-o"), QStringLiteral("%dir/pipe.pdf")}
        << "pipe.pdf is not a regular file";
    QTest::newRow("unwritable output")
        << QStringList{project, QStringLiteral("-o"), QStringLiteral("%dir/no/such/out.pdf")}
        << "no/such/out.pdf: Cannot open file for writing.";
}

void TestCliReport::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Every row gets all the prepared files, though it uses at most one of them; the truncated
    // JSON here serves "invalid JSON".
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("bad.tsproj")), "{\"type\":"));
    QVERIFY(!elevenModelProject(dir).isEmpty());
    QVERIFY(QFile::copy(cliFixture(QStringLiteral("mixed_project.tsproj")),
                        dir.filePath(QStringLiteral("a%1b%2.tsproj"))));
    QCOMPARE(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.pdf"))).constData(), 0600), 0);
    // args is this row's own copy. The table cannot hold the real path, since the folder is
    // created only when the row runs.
    for (QString &a : args)
        a.replace(QStringLiteral("%dir"), dir.path());

    const CliRun r = runCli(QStringList{QStringLiteral("report")} + args);
    QVERIFY(!r.crashed);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.oneErrorLine(), r.err.constData());
    QVERIFY2(r.errText().startsWith(QStringLiteral("qarvel-cli: ")), r.err.constData());
    QVERIFY2(r.errText().contains(message), r.err.constData());
    // A failed run must not leave an output file, not even an empty one.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
}

void TestCliReport::helpNamesTheCommand()
{
    const CliRun r = runCli({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    // Compared word for word, so a change to the command's synopsis has to be made here too.
    QVERIFY(r.out.contains("report FILE -o OUT.pdf [--power W] [--total] [--models 0,2,5]"));
}

// Creates a QCoreApplication, which cliPath() needs for applicationDirPath(), and no GUI, so the
// tests themselves run without a display.
QTEST_GUILESS_MAIN(TestCliReport)
#include "tst_cli_report.moc"
