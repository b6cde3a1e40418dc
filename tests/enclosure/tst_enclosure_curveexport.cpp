// The FRD/ZMA export of the enclosure page: the current model or every visible one, what the
// files hold and what a failed write says.

#include "tst_enclosure_support.h"

#include "engine/boxmodelio.h"
#include "engine/curveexport.h"
#include "widgets/prompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>

using namespace enclosuretest;

namespace {

// Picks the export by its visible text, so the strings in the tests must match the menu exactly,
// ellipsis included. QVERIFY and QFAIL return from this helper alone: the test is marked as
// failed, but its caller carries on.
void trigger(const Fixture &f, const QString &text)
{
    auto *button = f.child<QPushButton>("encExportCurves");
    QVERIFY(button && button->menu());
    for (QAction *a : button->menu()->actions()) {
        if (a->text() == text) {
            a->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no action ") + text));
}

// Gives the lines that hold points, skipping empty ones and the header lines that start with "*".
// A file that cannot be opened gives an empty list, which the callers notice by comparing the
// count with the number of frequencies.
QStringList dataLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('*')))
            out.append(line);
    }
    return out;
}

// The file's lines but the date, which differs between two exports by design.
QStringList withoutDate(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &l) { return l.startsWith(QLatin1String("* Date:")); });
    return lines;
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Each test builds its own Fixture and queues the file name before it triggers the export, because
// the dialog is answered while the action is running. The results are then read from the files in
// the fixture's folder and from the page's status label.
class TestEnclosureCurveExport : public QObject
{
    Q_OBJECT
private slots:
    void currentModelToOneFile();
    void everyVisibleModelBesideTheChosenFile();
    void failedWriteIsReported();
    void followsTheBaffleSwitch_data();
    void followsTheBaffleSwitch();
};

// The current model's response at the page's applied power, with the engine's numbers.
void TestEnclosureCurveExport::currentModelToOneFile()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    // The same 2 is passed to curveexport::points below, so the file matches only if the export
    // uses the power set on the page.
    f.box("encPower0")->setValue(2);
    prompts::ScriptedPrompts p;
    // Given without an extension on purpose: the export must add it, turning "woofer" into
    // "woofer.frd".
    const QString path = f.dir.filePath(QStringLiteral("woofer"));
    p.answerText(path);
    trigger(f, QStringLiteral("Response of the current model (.frd)…"));
    QCOMPARE(p.asked().size(), 1);
    QVERIFY(p.asked().first().text.endsWith(QStringLiteral(".frd")));
    const QStringList lines = dataLines(path + QStringLiteral(".frd"));
    QCOMPARE(lines.size(), curveexport::frequencies().size());
    const curveexport::Point first =
        curveexport::points(curveexport::Kind::Frd, effectiveModel(f.current()), 2.0).first();
    // The expected line has three decimals for the frequency, four for the magnitude and three for
    // the phase, separated by single spaces.
    QCOMPARE(lines.first(), QStringLiteral("10.000 %1 %2")
                                .arg(QString::number(first.magnitude, 'f', 4),
                                     QString::number(first.phaseDeg, 'f', 3)));
    QCOMPARE(f.child<QLabel>("encErrorLabel")->text(), QStringLiteral("Exported: woofer.frd"));
}

// Three visible models and a hidden one: a file each beside the chosen one under its model's
// name, numbered where two names are the same once made safe for a file ("Sub α", "Sub β"), and
// every file named in the status.
void TestEnclosureCurveExport::everyVisibleModelBesideTheChosenFile()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.page->addDriverModel(f.idB);
    f.page->addDriverModel(f.idB);
    f.page->addDriverModel(f.idB);
    f.page->document()->renameModel(0, QStringLiteral("Sub α"));
    f.page->document()->renameModel(1, QStringLiteral("Sub β"));
    f.page->document()->renameModel(2, QStringLiteral("Sub γ"));
    // modelList() is read into a copy, so hiding the model takes effect only when the copy is put
    // back with setModelAt.
    BoxModel hidden = f.page->modelList()[3];
    hidden.visible = false;
    f.page->document()->setModelAt(3, hidden);
    prompts::ScriptedPrompts p;
    const QString path = f.dir.filePath(QStringLiteral("project.zma"));
    p.answerText(path);
    trigger(f, QStringLiteral("Impedances of every visible model (.zma)…"));
    QStringList written = QDir(f.dir.path()).entryList({QStringLiteral("*.zma")});
    // Three files prove two things at once: the hidden fourth model was left out, and "Sub α" and
    // "Sub β" did not overwrite each other, which would have left two.
    QCOMPARE(written.size(), 3);
    for (const QString &name : std::as_const(written))
        QCOMPARE(dataLines(f.dir.filePath(name)).size(), curveexport::frequencies().size());
    const QString status = f.child<QLabel>("encErrorLabel")->text();
    QVERIFY2(status.startsWith(QStringLiteral("Exported 3 files: ")), qPrintable(status));
    for (const QString &name : std::as_const(written))
        QVERIFY2(status.contains(name), qPrintable(name));
}

void TestEnclosureCurveExport::failedWriteIsReported()
{
    Fixture f;
    f.page->addDriverModel(f.idA);
    prompts::ScriptedPrompts p;
    // The folder does not exist, so the file cannot be created.
    p.answerText(f.dir.filePath(QStringLiteral("missing/folder/out.zma")));
    trigger(f, QStringLiteral("Impedance of the current model (.zma)…"));
    // The first request is the file dialog and the second is the error message. The status label
    // stays empty, so the failure is told in the message box alone.
    QCOMPARE(p.asked().size(), 2);
    QCOMPARE(p.asked()[1].kind, prompts::Kind::Critical);
    QVERIFY(f.child<QLabel>("encErrorLabel")->text().isEmpty());
}

// The number is the index in the page's space box. Index 1 also adds --on-baffle to the command
// line.
void TestEnclosureCurveExport::followsTheBaffleSwitch_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<QString>("header");
    QTest::newRow("half space") << 0 << QStringLiteral("* Half space (in a wall)");
    QTest::newRow("on its baffle") << 1 << QStringLiteral("* On its baffle, free standing");
}

// The window's FRD is the command line's for the SPL plot's choice of space, header included.
void TestEnclosureCurveExport::followsTheBaffleSwitch()
{
    QFETCH(int, space);
    QFETCH(QString, header);
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../qarvel-cli");
    // Without the command line program there is nothing to compare with, so the row is skipped
    // instead of failed.
    if (!QFileInfo(cli).isExecutable())
        QSKIP("qarvel-cli is not built");
    Fixture f;
    f.page->addDriverModel(f.idA);
    f.combo("encSpaceCombo")->setCurrentIndex(space);
    prompts::ScriptedPrompts p;
    const QString path = f.dir.filePath(QStringLiteral("window.frd"));
    p.answerText(path);
    trigger(f, QStringLiteral("Response of the current model (.frd)…"));
    const QString model = f.dir.filePath(QStringLiteral("model.tsbox"));
    // The program reads its model from a file, so the page's current one is saved for it and both
    // sides work from the same data.
    QVERIFY(boxmodelio::saveTsbox(model, f.current()));

    // The power field is left as the page sets it, so the two outputs agree only while that
    // starting power corresponds to the 100 given here.
    QStringList args{QStringLiteral("curves"),   model,
                     QStringLiteral("--format"), QStringLiteral("frd"),
                     QStringLiteral("--power"),  QStringLiteral("100")};
    if (space == 1)
        args.append(QStringLiteral("--on-baffle"));
    QProcess run;
    run.start(cli, args);
    // Also false when the program could not be started, so the exit code is not read from a run
    // that never took place.
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QString fromCli = QString::fromUtf8(run.readAllStandardOutput());
    const QString fromWindow = readText(path);
    // Checked separately, because the comparison below would still pass if both sides wrote the
    // same wrong header.
    QVERIFY2(fromWindow.contains(header), qPrintable(fromWindow.left(400)));
    QCOMPARE(withoutDate(fromWindow), withoutDate(fromCli));
}

QTEST_MAIN(TestEnclosureCurveExport)
#include "tst_enclosure_curveexport.moc"
