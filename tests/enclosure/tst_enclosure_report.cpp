// A project exported as a PDF straight after "Load Project" shows the same tables as the command
// line's report of the same file: every model's derived state, not only the current one's.

#include "support/woofers.h"
#include "tst_enclosure_support.h"

#include "engine/boxmodelio.h"
#include "report/pdfreport.h"
#include "report/reportselectiondialog.h"
#include "widgets/prompts.h"

#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using namespace enclosuretest;

class TestEnclosureReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void justLoadedProjectMatchesCommandLine();
};

namespace {

BoxModel ported(const QString &name, int encType, double volumeL, double fb)
{
    BoxModel m = testdrivers::wooferQts040();
    m.name = name;
    m.autoName = false;
    m.encType = encType;
    m.volumeL = volumeL;
    m.fb = fb;
    m.volumeFront_L = 20;
    m.fbFront = 70;
    return m;
}

// The PDF's text from the comparison page on: the title and file names differ by design.
QString comparisonText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype from = text.indexOf(QStringLiteral("Model Comparison"));
    return from < 0 ? QString() : text.mid(from);
}

} // namespace

void TestEnclosureReport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestEnclosureReport::justLoadedProjectMatchesCommandLine()
{
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../qarvel-cli");
    if (!QFileInfo(cli).isExecutable())
        QSKIP("qarvel-cli is not built");
    Fixture f;
    const QString project = f.dir.filePath(QStringLiteral("mixed.tsproj"));
    QVERIFY(boxmodelio::saveTsproj(project,
                                   {ported(QStringLiteral("V40"), BoxModel::Vented, 40, 35),
                                    ported(QStringLiteral("V60"), BoxModel::Vented, 60, 30),
                                    ported(QStringLiteral("BP6"), BoxModel::Bandpass6, 30, 40),
                                    ported(QStringLiteral("Sealed"), BoxModel::Sealed, 40, 35)}));

    // Load, then export at once, as a user would: the first model is current.
    const PdfReport::DialogRunner previous =
        PdfReport::setDialogRunner([](ReportSelectionDialog &) { return int(QDialog::Accepted); });
    const QString pagePdf = f.dir.filePath(QStringLiteral("page.pdf"));
    {
        prompts::ScriptedPrompts p;
        p.answerText(project);
        QMetaObject::invokeMethod(f.page.get(), "onLoadProject");
        p.answerText(pagePdf);
        p.answer(QMessageBox::Ok);
        QMetaObject::invokeMethod(f.page.get(), "onExportPdf");
    }
    PdfReport::setDialogRunner(previous);
    QCOMPARE(f.page->currentModelIndex(), 0);

    const QString cliPdf = f.dir.filePath(QStringLiteral("cli.pdf"));
    QProcess run;
    run.start(cli, {QStringLiteral("report"), project, QStringLiteral("-o"), cliPdf,
                    QStringLiteral("--power"), QStringLiteral("100")});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);

    const QString fromPage = comparisonText(pagePdf);
    if (fromPage.isEmpty())
        QSKIP("pdftotext is not available");
    QCOMPARE(fromPage, comparisonText(cliPdf));
    // Every ported model has its pipe harmonic, the sealed one a dash.
    static const QRegularExpression harmonic(QStringLiteral(
        "2nd harmonic \\(Hz\\)\\s+(\\d+\\.\\d)\\s+(\\d+\\.\\d)\\s+(\\d+\\.\\d)\\s+\u2014"));
    QVERIFY2(harmonic.match(fromPage).hasMatch(), qPrintable(fromPage));
}

QTEST_MAIN(TestEnclosureReport)
#include "tst_enclosure_report.moc"
