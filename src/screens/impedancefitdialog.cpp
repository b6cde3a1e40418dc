/*
 * Gathers impedance curve files and typed quantities, fits them on a worker thread and hands the
 * resulting record on when the user accepts it. onFit() copies the widgets' values and the files'
 * contents into a request, the worker turns it into a response, and onFitFinished() shows that
 * back on the dialog's thread. Input changes raise inputsVersion, and a fit remembers the version
 * it started from; the record can be used only while the two agree. One worker runs at a time, and
 * a fit asked for meanwhile is remembered in refitPending.
 */
#include "screens/impedancefitdialog.h"

#include "screens/impedancefitplot.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/stylerole.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <array>
#include <memory>

namespace {

using impedancecurve::MagnitudeUnit;
using impedancerecord::VasMethod;

// The magnitude unit chosen beside each file (free air, then the second curves), kept while the
// program runs: the exports of one session tend to come from one program, written alike.
std::array<MagnitudeUnit, ImpedanceFitDialog::SecondCurveCount + 1> &chosenUnits()
{
    // The lambda fills the array once, on first use. Slot 0 belongs to the free-air curve and slot
    // 1 + k to second curve k.
    static std::array<MagnitudeUnit, ImpedanceFitDialog::SecondCurveCount + 1> units = [] {
        std::array<MagnitudeUnit, ImpedanceFitDialog::SecondCurveCount + 1> a;
        a.fill(MagnitudeUnit::FromFile);
        return a;
    }();
    return units;
}

MagnitudeUnit unitOf(const QComboBox *combo)
{
    return MagnitudeUnit(combo->currentData().toInt());
}

// Exports are kilobytes to a few megabytes (100,000 lines at most); anything far larger is not
// one and is refused before it is read into memory.
constexpr qint64 kMaxExportBytes = 64 * 1024 * 1024;

// Returns false with a message for the user in error. The caller must not use bytes then, as they
// may hold part of an oversized file.
bool readExport(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open %1: %2")
                    .arg(QFileInfo(path).fileName(), QFileInfo(path).isDir()
                                                         ? QStringLiteral("it is a folder")
                                                         : file.errorString());
        return false;
    }
    // Reading one byte past the limit reveals an oversized file without loading the rest: a file
    // of exactly 67,108,864 bytes passes, one byte more is refused.
    bytes = file.read(kMaxExportBytes + 1);
    if (bytes.size() > kMaxExportBytes) {
        error = QStringLiteral("%1 is too large for an impedance export (over 64 MB).")
                    .arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

const char *secondName(ImpedanceFitDialog::SecondCurve which)
{
    switch (which) {
    case ImpedanceFitDialog::Mass1:
        return "first added-mass curve";
    case ImpedanceFitDialog::Mass2:
        return "second added-mass curve";
    default:
        return "test-box curve";
    }
}

} // namespace

// The widgets must exist before onMethodChanged(), which reads the method and sets which typed
// value is visible at the start.
ImpedanceFitDialog::ImpedanceFitDialog(QWidget *parent)
    : QDialog(parent)
{
    buildUi();
    connect(useButton, &QPushButton::clicked, this, &ImpedanceFitDialog::onUseValues);
    onMethodChanged();
}

ImpedanceFitDialog::~ImpedanceFitDialog()
{
    // A fit takes milliseconds; the dialog waits for it rather than leave it running unowned.
    if (worker) {
        // A QThread must not be destroyed while it runs. The queued call to onFitFinished() is
        // dropped with the dialog, so the thread is deleted here instead.
        worker->wait();
        delete worker;
    }
}

void ImpedanceFitDialog::setFreeCurvePath(const QString &path)
{
    freePath->setText(path);
    onInputsChanged();
}

// Goes through onMethodChanged() rather than onInputsChanged(), since a second curve switches the
// typed method off.
void ImpedanceFitDialog::setSecondCurve(SecondCurve which, const QString &path, double value)
{
    seconds[which].path->setText(path);
    seconds[which].value->setValue(value);
    onMethodChanged();
}

void ImpedanceFitDialog::onFit()
{
    // Several calls during one fit collapse into a single refit, which onFitFinished() starts with
    // the inputs as they are by then.
    if (worker) {
        refitPending = true;
        return;
    }
    impedancejob::Request request;
    QString error;
    // The files are read here, on the dialog's thread, so the worker gets a complete copy and
    // touches no widget.
    if (!buildRequest(request, error)) {
        setStatus(error, true);
        return;
    }
    // Shared by both lambdas, so it lives as long as either needs it. The worker writes it before
    // finished is emitted and the dialog reads it afterwards, so no lock is needed.
    auto result = std::make_shared<impedancejob::Response>();
    const int version = inputsVersion;
    worker = QThread::create([request, result] { *result = impedancejob::run(request); });
    // Connected before start(), so that a quick fit cannot finish unheard. With the dialog as
    // context object the lambda runs on the dialog's thread.
    connect(worker, &QThread::finished, this,
            [this, result, version] { onFitFinished(*result, version); });
    ++started;
    fitButton->setEnabled(false);
    useButton->setEnabled(false);
    setStatus(QStringLiteral("Fitting…"), false);
    worker->start();
}

void ImpedanceFitDialog::onUseValues()
{
    // The slot checks for itself that the record belongs to the present inputs, since it can be
    // called without the button.
    if (!last.ok || fittedVersion != inputsVersion)
        return;
    Q_EMIT recordReady(last.record);
    accept();
}

// Shows the typed value only when no second curve is chosen and the method needs one, with the
// unit that fits: g for Mms, L otherwise. It ends in onInputsChanged(), so calling it always makes
// an earlier fit stale.
void ImpedanceFitDialog::onMethodChanged()
{
    // A typed Vas or Mms stands in for second curves; with them it is not asked for.
    const bool curves = hasSecondCurves();
    methodCombo->setEnabled(!curves);
    const auto method = VasMethod(methodCombo->currentData().toInt());
    const bool value = !curves && method != VasMethod::None;
    methodValueLabel->setVisible(value);
    methodValue->setVisible(value);
    methodValue->setSuffix(method == VasMethod::TypedMms ? QStringLiteral(" g")
                                                         : QStringLiteral(" L"));
    methodValueLabel->setText(method == VasMethod::TypedMms ? QStringLiteral("Mms:")
                                                            : QStringLiteral("Vas:"));
    onInputsChanged();
}

void ImpedanceFitDialog::onInputsChanged()
{
    // Raised even while a fit is running, so that its result is recognised as outdated when it
    // arrives.
    ++inputsVersion;
    // The record shown belongs to the inputs of its fit; changed inputs need a new fit.
    if (last.ok && useButton->isEnabled()) {
        // Reached only while the button is enabled, so the notice is set once and does not replace
        // "Fitting…" or an error message.
        useButton->setEnabled(false);
        setStatus(QStringLiteral("Inputs changed — press Fit again."), false);
    }
}

void ImpedanceFitDialog::onModelsChanged()
{
    ++inputsVersion;
    // Once the curves have been fitted, another model or range is fitted at once.
    if (fittedVersion >= 0)
        onFit();
}

// Runs once per finished fit, failed ones included. The results are stored and shown even when
// they are outdated; only the button and the status tell the difference.
void ImpedanceFitDialog::onFitFinished(const impedancejob::Response &response, int version)
{
    // The thread object is the sender of the signal being handled, so its deletion is deferred.
    // The pointer is cleared now because onFit() takes a set pointer to mean that a fit is
    // running.
    worker->deleteLater();
    worker = nullptr;
    fitButton->setEnabled(true);
    last = response;
    fittedVersion = version;
    showPlot();
    showResults();
    // A fit started at version 7 is current only if inputsVersion is still 7; one edit in the
    // meantime makes it 8.
    const bool current = response.ok && version == inputsVersion;
    useButton->setEnabled(current);
    if (!response.ok)
        setStatus(response.error, true);
    else if (current)
        setStatus(QStringLiteral("Fitted — check the curves, then use the values."), false);
    else
        setStatus(QStringLiteral("Inputs changed — press Fit again."), false);
    Q_EMIT fitFinished();
    if (refitPending) {
        // Cleared before the call, so that a request refused by onFit() does not leave a refit
        // pending.
        refitPending = false;
        onFit();
    }
}

// An empty path leaves the field and the fit untouched. The edit may belong to a second curve,
// hence the full onMethodChanged().
void ImpedanceFitDialog::browse(QLineEdit *edit)
{
    const QString path =
        prompts::openFileName(this, QStringLiteral("Open Impedance Curve"), edit->text(),
                              QStringLiteral("Impedance exports (*.txt *.zma *.csv *.dat);;"
                                             "All files (*)"));
    if (!path.isEmpty()) {
        edit->setText(path);
        onMethodChanged();
    }
}

// Builds the unit selector for one file and returns the combo box through the reference. The slot
// ties it to its remembered unit in chosenUnits().
QWidget *ImpedanceFitDialog::buildMagnitudeChoice(int slot, const QString &name, QComboBox *&combo,
                                                  QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Magnitude:"), box));
    auto *choice = new QComboBox(box);
    choice->setObjectName(name);
    choice->addItem(QStringLiteral("as the file says"), int(MagnitudeUnit::FromFile));
    choice->addItem(QStringLiteral("ohms"), int(MagnitudeUnit::Ohm));
    choice->addItem(QStringLiteral("dB re 1 Ω"), int(MagnitudeUnit::DbOhm));
    choice->setToolTip(QStringLiteral("What the file's |Z| column holds. \"As the file says\" "
                                      "reads ohms unless a column title says dB; a file without "
                                      "titles that lists 20·log10(|Z| / 1 Ω) needs dB re 1 Ω."));
    // Restored before the connection below is made, so that it does not count as an input change.
    choice->setCurrentIndex(choice->findData(int(chosenUnits()[slot])));
    layout->addWidget(choice);
    connect(choice, &QComboBox::currentIndexChanged, this, [this, slot, choice] {
        chosenUnits()[slot] = unitOf(choice);
        onInputsChanged(); // the curve is read again, as after picking another file
    });
    combo = choice;
    return box;
}

bool ImpedanceFitDialog::hasSecondCurves() const
{
    for (const SecondRow &row : seconds) {
        if (!row.path->text().isEmpty())
            return true;
    }
    return false;
}

// Fills the request in order and stops at the first problem, with its message in error. After
// false the request is only partly filled and must not be run.
bool ImpedanceFitDialog::buildRequest(impedancejob::Request &request, QString &error) const
{
    impedancerecord::Inputs &in = request.inputs;
    // Second curves override the typed method, and a typed value that does not apply is passed as
    // 0.
    in.method = hasSecondCurves() ? VasMethod::None : VasMethod(methodCombo->currentData().toInt());
    in.typedVas_L = in.method == VasMethod::TypedVas ? methodValue->value() : 0;
    in.typedMms_g = in.method == VasMethod::TypedMms ? methodValue->value() : 0;
    in.Sd_cm2 = sdSpin->value();
    in.Dd_mm = ddSpin->value();
    request.reDc = reSpin->value();
    // A negative entry leaves the coil option of the request at its default.
    const int coil = coilCombo->currentData().toInt();
    if (coil >= 0)
        request.options.coil = coilmodel::Kind(coil);
    request.options.creep = jointfit::Creep(creepCombo->currentData().toInt());
    request.options.fMin = fMinSpin->value();
    request.options.fMax = fMaxSpin->value();
    if (freePath->text().isEmpty()) {
        error = QStringLiteral("Choose the free-air curve first.");
        return false;
    }
    // An empty string means that the inputs were accepted.
    error = impedancerecord::checkInputs(in);
    if (!error.isEmpty())
        return false;
    request.freeName = QFileInfo(freePath->text()).fileName();
    request.freeMagnitude = unitOf(freeMagnitude);
    if (!readExport(freePath->text(), request.freeText, error))
        return false;
    // Rows without a file are skipped, so the loaded list can be shorter than the rows and its
    // positions do not identify the curve.
    for (int k = 0; k < SecondCurveCount; ++k) {
        const SecondRow &row = seconds[k];
        if (row.path->text().isEmpty())
            continue;
        // Written as a negation so that NaN is refused along with zero and negative values.
        if (!(row.value->value() > 0)) {
            error = QStringLiteral("Enter the %1 of the %2.")
                        .arg(k == Box ? QStringLiteral("box volume") : QStringLiteral("added mass"),
                             QLatin1String(secondName(SecondCurve(k))));
            return false;
        }
        // The row's single number is a volume for the test box and a mass for the other two
        // curves.
        impedancejob::LoadedCurve c;
        c.name = QFileInfo(row.path->text()).fileName();
        (k == Box ? c.boxVolume_L : c.addedMass_g) = row.value->value();
        c.magnitude = unitOf(row.magnitude);
        if (!readExport(row.path->text(), c.text, error))
            return false;
        request.loaded.append(c);
    }
    return true;
}

// Notices about running or outdated fits use the "ok" style as well; only failures are styled as
// errors.
void ImpedanceFitDialog::setStatus(const QString &text, bool error)
{
    stylerole::setStatus(statusLabel, error ? "error" : "ok");
    statusLabel->setText(text);
}
