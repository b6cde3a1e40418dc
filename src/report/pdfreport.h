#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QString>

#include <functional>

class DriverDatabase;
class QWidget;
class ReportSelectionDialog;

// What the page hands the report besides the models.
struct PdfReportOptions
{
    QString baseName;        // document title and default file name stem
    QList<int> preselected;  // model indices ticked when the selection dialog opens
    double appliedPower = 1; // W, for the plots and the passband SPL row
    bool perDriver = false;  // the power is per driver rather than the total
    bool boxPlans = true;    // each model's box plan after the tables, its stock sheets to scale
    // The SPL plot shows each box free standing on its own baffle (edge diffraction) rather
    // than in half space, as the page's SPL plot does when switched so.
    bool onBaffle = false;
};

// The comparative PDF report of up to ten models: a title page with a legend, six plot images
// and three comparison tables, laid out as rich text on A4 pages, then each model's box plan and
// a page for each of its stock sheets drawn to scale.
class PdfReport
{
public:
    static constexpr int kMaxModels = 10;

    // Asks which models to include and where to write, then writes the report. True when a
    // file was written; every refusal and failure has been shown to the user.
    static bool exportToFile(QWidget *parent, const QList<BoxModel> &models,
                             const PdfReportOptions &options, DriverDatabase *database);

    // Writes the report of exactly these models (stored models with their results; the plots
    // fold added mass and isobaric pairs in themselves). The file appears only once complete:
    // a failed write leaves any existing file untouched. False with *error (when given) set.
    static bool writeFile(const QString &path, const QList<BoxModel> &models,
                          const PdfReportOptions &options, QString *error = nullptr);

    // The refusal for more models than a report compares.
    static QString tooManyModelsText(int count);

    // Runs the model selection dialog and returns its result code. The default shows it modally;
    // tests install a runner that ticks items and answers. Returns the runner it replaces; an
    // empty runner restores the default.
    using DialogRunner = std::function<int(ReportSelectionDialog &)>;
    static DialogRunner setDialogRunner(DialogRunner runner);
};
