#include "report/pdfreport.h"

#include "engine/userfile.h"
#include "plots/plotdrawing.h"
#include "report/reportbuild.h"
#include "report/reporthtml.h"
#include "report/reportlayout.h"
#include "report/reportplots.h"
#include "report/reportselectiondialog.h"
#include "report/sheetpage.h"
#include "widgets/lastfolder.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace {

// A4 at 150 dpi with 20 mm margins: a 170 mm wide text area of about 1004 device pixels,
// which the 1000-pixel plot images fill.
constexpr int kResolutionDpi = 150;
constexpr double kMarginMm = 20.0;

PdfReport::DialogRunner &dialogRunner()
{
    static PdfReport::DialogRunner runner;
    return runner;
}

int runDialog(ReportSelectionDialog &dialog)
{
    const PdfReport::DialogRunner &runner = dialogRunner();
    return runner ? runner(dialog) : dialog.exec();
}

// Restores the normal cursor however the export ends.
struct BusyCursor
{
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// One page of the paginated document, as the document's own print draws it: the page's slice
// of the layout, clipped to the page, in black unless the text says otherwise.
void printPage(QPainter &p, QTextDocument &doc, int index)
{
    const QSizeF page = doc.pageSize();
    const QRectF view(0, index * page.height(), page.width(), page.height());
    p.save();
    p.translate(0, -view.top());
    p.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = view;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

// The document's pages, then a page for each stock sheet of every model's box plan, on one
// painter: the sheets are drawn as lines and text at a stated scale, not as images.
void printDocument(QTextDocument &doc, const QList<boxbuild::Build> &builds, QIODevice *device,
                   const QString &title)
{
    QPdfWriter writer(device);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Qarvel"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                          QPageLayout::Millimeter);
    writer.setResolution(kResolutionDpi);
    const QRect paintRect = writer.pageLayout().paintRectPixels(writer.resolution());
    doc.setPageSize(paintRect.size());
    // The layout that prints, paginated at the page size just set.
    reportlayout::keepTablesTogether(doc);
    QPainter p(&writer);
    // The document's page fills the printable area (the same size in device pixels but for
    // rounding).
    p.save();
    p.scale(writer.width() / doc.pageSize().width(), writer.height() / doc.pageSize().height());
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        printPage(p, doc, i);
    }
    p.restore();
    sheetpage::paintSheetPages(p, builds,
                               QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())),
                               writer.resolution(), [&writer] { writer.newPage(); });
}

// Each model's legend sample, its main curve's pen on paper, drawn at four times the document's
// pixel density so that it prints as sharp as the plots.
void addLegendSamples(QTextDocument &doc, const QList<BoxModel> &printed)
{
    for (int i = 0; i < printed.size(); ++i) {
        doc.addResource(
            QTextDocument::ImageResource, QUrl(reporthtml::swatchKey(i)),
            legendSampleImage(reportplots::legendPen(printed[i].color, i),
                              QSizeF(reporthtml::kSwatchWidth, reporthtml::kSwatchHeight), 4));
    }
}

} // namespace

PdfReport::DialogRunner PdfReport::setDialogRunner(DialogRunner runner)
{
    DialogRunner previous = std::move(dialogRunner());
    dialogRunner() = std::move(runner);
    return previous;
}

QString PdfReport::tooManyModelsText(int count)
{
    return QStringLiteral("This report compares up to %1 models. You selected %2 \u2014 please "
                          "choose %1 or fewer.")
        .arg(kMaxModels)
        .arg(count);
}

bool PdfReport::writeFile(const QString &path, const QList<BoxModel> &models,
                          const PdfReportOptions &options, QString *error)
{
    // Refused before the plots are rendered, which takes a while.
    if (const QString problem = userfile::saveTargetProblem(path); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // Curves and legend swatches in colours that read on paper, whichever theme chose them.
    const QList<BoxModel> printed = reportplots::inPrintColours(models);
    const QList<QPixmap> images =
        reportplots::renderPlots(printed, options.appliedPower, options.perDriver, options.onBaffle);
    QTextDocument doc;
    for (int i = 0; i < images.size(); ++i) {
        doc.addResource(QTextDocument::ImageResource,
                        QUrl(QStringLiteral("plot://%1").arg(QLatin1String(reporthtml::keys[i]))),
                        images[i]);
    }
    addLegendSamples(doc, printed);
    doc.setHtml(reporthtml::buildHtml(options, printed));

    // The PDF is rendered into memory first: the PDF writer stops silently when its device
    // refuses a write, so writing it straight to the file would commit a truncated report on a
    // full disk. The finished bytes then go through the checked save, which compares the count.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QList<boxbuild::Build> plans =
        options.boxPlans ? reportbuild::builds(printed, pp::g_C) : QList<boxbuild::Build>();
    printDocument(doc, plans, &buffer,
                  options.baseName.isEmpty() ? QStringLiteral("Qarvel Report") : options.baseName);
    buffer.close();
    return userfile::writeAtomically(path, buffer.data(), error);
}

bool PdfReport::exportToFile(QWidget *parent, const QList<BoxModel> &models,
                             const PdfReportOptions &options, DriverDatabase *)
{
    const QString title = QStringLiteral("PDF Export");
    if (models.isEmpty()) {
        prompts::information(parent, title,
                             QStringLiteral("Add at least one model before exporting."));
        return false;
    }

    QList<int> chosen;
    PdfReportOptions chosenOptions = options;
    {
        ReportSelectionDialog dialog(models, options.preselected, parent);
        if (runDialog(dialog) != QDialog::Accepted)
            return false;
        chosenOptions.boxPlans = dialog.boxPlans();
        for (int index : dialog.chosenIndices()) {
            if (index >= 0 && index < models.size())
                chosen.append(index);
        }
    }
    if (chosen.isEmpty())
        return false;
    if (chosen.size() > kMaxModels) {
        prompts::information(parent, title, tooManyModelsText(int(chosen.size())));
        return false;
    }

    const QString stem =
        options.baseName.isEmpty() ? QStringLiteral("enclosure") : options.baseName;
    const QString path =
        withDefaultSuffix(prompts::saveFileName(parent, QStringLiteral("Export PDF"),
                                                lastfolder::path(stem + QStringLiteral(".pdf")),
                                                QStringLiteral("PDF Document (*.pdf)")),
                          QStringLiteral("pdf"));
    if (path.isEmpty())
        return false;

    QList<BoxModel> selected;
    for (int index : std::as_const(chosen))
        selected.append(models[index]);
    QString error;
    bool written = false;
    {
        const BusyCursor busy;
        written = writeFile(path, selected, chosenOptions, &error);
    }
    if (!written) {
        prompts::critical(parent, QStringLiteral("Save error"), error);
        return false;
    }
    prompts::information(parent, title,
                         QStringLiteral("Report exported to ") + QFileInfo(path).fileName());
    return true;
}
