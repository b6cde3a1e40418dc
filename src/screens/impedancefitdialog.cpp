/*
 * Fits driver parameters to a measured impedance curve and hands the resulting record on. onFit
 * has buildRequest collect the inputs and read the files, then runs impedancejob::run on a worker
 * thread; onFitFinished, back on the dialog's thread, stores the response in last, draws it and
 * enables the use button. onUseValues emits the stored record and closes the dialog. A non-null
 * worker means that a fit is running and blocks a second one, and editing an input after a
 * successful fit disables the use button until the next fit.
 */
#include "screens/impedancefitdialog.h"

#include "screens/impedancefitplot.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <cmath>
#include <memory>

namespace {

using impedancerecord::VasMethod;

// Exports are kilobytes to a few megabytes (100,000 lines at most); anything far larger is not
// one and is refused before it is read into memory.
constexpr qint64 kMaxExportBytes = 64 * 1024 * 1024;

// On failure it returns false with a message that names the file without its folder. The folder
// test comes first, so that a folder gets its own wording instead of the system's error.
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
    // Asks for one byte more than the limit: getting 67,108,865 bytes proves that the file is too
    // large, without relying on a reported size and without reading the rest.
    bytes = file.read(kMaxExportBytes + 1);
    if (bytes.size() > kMaxExportBytes) {
        error = QStringLiteral("%1 is too large for an impedance export (over 64 MB).")
                    .arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

// Used both for showing the second file row and for reading it in buildRequest, so the form and
// the request agree on which methods need it.
bool needsSecondCurve(VasMethod m)
{
    return m == VasMethod::AddedMass || m == VasMethod::TestBox;
}

} // namespace

ImpedanceFitDialog::ImpedanceFitDialog(QWidget *parent)
    : QDialog(parent)
{
    buildUi();
    connect(useButton, &QPushButton::clicked, this, &ImpedanceFitDialog::onUseValues);
    // Brings the labels, suffix and visible rows in line with the method selected at the start; it
    // needs the widgets from buildUi.
    onMethodChanged();
}

ImpedanceFitDialog::~ImpedanceFitDialog()
{
    // A fit takes milliseconds; the dialog waits for it rather than leave it running unowned.
    if (worker) {
        // Destroying a QThread that still runs aborts the program, so the wait comes first. The
        // finished handler is queued to this dialog and is dropped along with it, which leaves the
        // deletion to this place.
        worker->wait();
        delete worker;
    }
}

// Any path is accepted here, even an empty one; it is checked and the file read when Fit is
// pressed.
void ImpedanceFitDialog::setFreeCurvePath(const QString &path)
{
    freePath->setText(path);
    onInputsChanged();
}

void ImpedanceFitDialog::setLoadedCurvePath(const QString &path)
{
    loadedPath->setText(path);
    onInputsChanged();
}

void ImpedanceFitDialog::onFit()
{
    if (worker)
        return;
    impedancejob::Request request;
    QString error;
    if (!buildRequest(request, error)) {
        setStatus(error, true);
        return;
    }
    // Both lambdas share ownership of the response, so it lives as long as either needs it. The
    // worker writes it and the dialog reads it only after finished, so no lock is needed. The
    // request is copied into the thread, which therefore touches no widget.
    auto result = std::make_shared<impedancejob::Response>();
    worker = QThread::create([request, result] { *result = impedancejob::run(request); });
    // Passing this as context makes the handler run on the dialog's thread, where widgets may be
    // changed. It is connected before start(), as a short fit could otherwise finish unnoticed.
    connect(worker, &QThread::finished, this, [this, result] { onFitFinished(*result); });
    fitButton->setEnabled(false);
    useButton->setEnabled(false);
    setStatus(QStringLiteral("Fitting…"), false);
    worker->start();
}

void ImpedanceFitDialog::onUseValues()
{
    // The slot is public and can be called without the button, so it checks for a usable record
    // itself.
    if (!last.ok)
        return;
    Q_EMIT recordReady(last.record);
    accept();
}

void ImpedanceFitDialog::onMethodChanged()
{
    const auto method = VasMethod(methodCombo->currentData().toInt());
    const bool second = needsSecondCurve(method);
    loadedLabel->setVisible(second);
    loadedRow->setVisible(second);
    const bool value = method != VasMethod::None;
    methodValueLabel->setVisible(value);
    methodValue->setVisible(value);
    const bool grams = method == VasMethod::AddedMass || method == VasMethod::TypedMms;
    // One spin box serves all four value methods. Switching changes the unit but not the number:
    // 10 g of added mass becomes 10 L under a typed Vas.
    methodValue->setSuffix(grams ? QStringLiteral(" g") : QStringLiteral(" L"));
    methodValueLabel->setText(method == VasMethod::AddedMass ? QStringLiteral("Δm – added mass:")
                              : method == VasMethod::TestBox ? QStringLiteral("Vb – box volume:")
                              : method == VasMethod::TypedVas ? QStringLiteral("Vas:")
                                                              : QStringLiteral("Mms:"));
    onInputsChanged();
}

void ImpedanceFitDialog::onInputsChanged()
{
    // The record shown belongs to the inputs of its fit; changed inputs need a new fit.
    if (last.ok && useButton->isEnabled()) {
        useButton->setEnabled(false);
        setStatus(QStringLiteral("Inputs changed — press Fit again."), false);
    }
}

void ImpedanceFitDialog::onFitFinished(const impedancejob::Response &response)
{
    // This runs inside a signal of the worker, so the thread object is deleted later, from the
    // event loop. The pointer is cleared at once, which makes isFitting() false and allows the
    // next fit.
    worker->deleteLater();
    worker = nullptr;
    fitButton->setEnabled(true);
    last = response;
    // The free-air fit is judged by its own flag: its curve can still be drawn when the job as a
    // whole failed, for example over the second sweep.
    plotView->setCurves(response.freeCurve, response.freeFit.ok
                                                ? std::optional(response.freeFit.params)
                                                : std::nullopt);
    showResults();
    useButton->setEnabled(response.ok);
    if (response.ok)
        setStatus(QStringLiteral("Fitted — check the curves, then use the values."), false);
    else
        setStatus(response.error, true);
}

void ImpedanceFitDialog::browse(QLineEdit *edit)
{
    const QString path =
        prompts::openFileName(this, QStringLiteral("Open Impedance Curve"), edit->text(),
                              QStringLiteral("Impedance exports (*.txt *.zma *.csv *.dat);;"
                                             "All files (*)"));
    // A cancelled file dialog returns an empty path, which leaves the old path and the finished
    // fit as they are.
    if (!path.isEmpty()) {
        edit->setText(path);
        onInputsChanged();
    }
}

// Returns false with a message in error as soon as something is missing; the request may then be
// half filled and must not be run. The inputs are checked before any file is read.
bool ImpedanceFitDialog::buildRequest(impedancejob::Request &request, QString &error) const
{
    impedancerecord::Inputs &in = request.inputs;
    in.method = VasMethod(methodCombo->currentData().toInt());
    // At most one of these four gets the spin box value, chosen by the method; the others stay 0,
    // and with no method all four do.
    in.addedMass_g = in.method == VasMethod::AddedMass ? methodValue->value() : 0;
    in.boxVolume_L = in.method == VasMethod::TestBox ? methodValue->value() : 0;
    in.typedVas_L = in.method == VasMethod::TypedVas ? methodValue->value() : 0;
    in.typedMms_g = in.method == VasMethod::TypedMms ? methodValue->value() : 0;
    in.Sd_cm2 = sdSpin->value();
    in.Dd_mm = ddSpin->value();
    request.reDc = reSpin->value();
    if (freePath->text().isEmpty()) {
        error = QStringLiteral("Choose the free-air curve first.");
        return false;
    }
    error = impedancerecord::checkInputs(in);
    if (!error.isEmpty())
        return false;
    in.freeName = QFileInfo(freePath->text()).fileName();
    if (!readExport(freePath->text(), request.freeText, error))
        return false;
    // A second path left over from another method is ignored unless the current method needs it.
    if (needsSecondCurve(in.method)) {
        if (loadedPath->text().isEmpty()) {
            error = QStringLiteral("Choose the second curve of the Vas method.");
            return false;
        }
        in.loadedName = QFileInfo(loadedPath->text()).fileName();
        if (!readExport(loadedPath->text(), request.loadedText, error))
            return false;
    }
    return true;
}

// Passing 0 to setValue makes it show a dash. Fitted parameters depend on the free-air fit alone,
// while Vas, mms and BL need the whole job to succeed, so a partial result can fill just the upper
// rows.
void ImpedanceFitDialog::showResults()
{
    const impedancefit::Result &fit = last.freeFit;
    const bool ok = fit.ok;
    const bool semi = ok && fit.params.kind == impedancemodel::Inductance::Semi;
    const DriverRecord &r = last.record;
    const double none = std::nan("");
    setValue(QStringLiteral("Re"), ok ? fit.params.Re : 0, fit.sigma.Re, 3);
    setValue(QStringLiteral("fs"), ok ? fit.params.fs : 0, fit.sigma.fs, 2);
    setValue(QStringLiteral("Qms"), ok ? fit.params.Qms : 0, fit.sigma.Qms, 3);
    setValue(QStringLiteral("Qes"), ok ? fit.params.Qes : 0, fit.sigma.Qes, 3);
    // Qms 4 and Qes 0.5 give 2 / 4.5, shown as 0.444. It is derived, so it gets no uncertainty.
    setValue(QStringLiteral("Qts"),
             ok ? fit.params.Qms * fit.params.Qes / (fit.params.Qms + fit.params.Qes) : 0, none, 3);
    // With the semi-inductance model the value comes from the record, at the frequency named in
    // the residual line, and has no uncertainty. The factor 1000 is for display: 0.00052 shows as
    // 0.5200.
    setValue(QStringLiteral("Le"), ok ? (semi ? r.Le : fit.params.Le) * 1000 : 0,
             semi ? none : fit.sigma.Le * 1000, 4);
    setValue(QStringLiteral("K"), semi ? fit.params.K : 0, fit.sigma.K, 5);
    setValue(QStringLiteral("n"), semi ? fit.params.n : 0, fit.sigma.n, 3);
    setValue(QStringLiteral("Vas"), last.ok ? r.Vas * 1000 : 0, none, 3);
    setValue(QStringLiteral("mms"), last.ok ? r.mms * 1000 : 0, none, 3);
    setValue(QStringLiteral("BL"), last.ok ? r.BL : 0, none, 3);

    QString text = QStringLiteral("Residual: –");
    if (ok) {
        text = QStringLiteral("Residual: %1 dB").arg(fit.rmsDb, 0, 'f', 3);
        if (fit.usedPhase)
            text += QStringLiteral(", %1° RMS").arg(fit.rmsDeg, 0, 'f', 2);
        else
            text += QStringLiteral(" RMS (magnitude only)");
        text += semi ? QStringLiteral(" — semi-inductance model, Lₑ at %1 Hz (plain Lₑ: %2 dB)")
                           .arg(r.fLe, 0, 'f', 0)
                           .arg(fit.simpleRmsDb, 0, 'f', 3)
                     : QStringLiteral(" — plain Lₑ model");
        text += QStringLiteral(". Uncertainties are one standard deviation.");
    }
    residualLabel->setText(text);
}

void ImpedanceFitDialog::setValue(const QString &key, double value, double sigma, int decimals)
{
    // The label is found by its object name, so a key must match the one its result row was built
    // with; an unknown key is ignored.
    auto *label = findChild<QLabel *>(QStringLiteral("zfitValue_") + key);
    if (!label)
        return;
    // Written as a negation so that NaN ends up here too.
    if (!(value > 0) || !std::isfinite(value)) {
        label->setText(QStringLiteral("–"));
        return;
    }
    // With three decimals the limit is 0.0005: an uncertainty of 0.0012 is shown as 0.001, one of
    // 0.00012 as 0.00012. NaN adds nothing.
    QString text = QString::number(value, 'f', decimals);
    // An uncertainty below the shown precision keeps two significant digits instead of
    // reading as an exact 0.
    if (std::isfinite(sigma))
        text += sigma >= 0.5 * std::pow(10.0, -decimals)
                    ? QStringLiteral(" ± %1").arg(sigma, 0, 'f', decimals)
                    : QStringLiteral(" ± %1").arg(sigma, 0, 'g', 2);
    label->setText(text);
}

void ImpedanceFitDialog::setStatus(const QString &text, bool error)
{
    // The style is set along with the text on every call, so a normal message also clears the look
    // of an earlier error.
    stylerole::setStatus(statusLabel, error ? "error" : "ok");
    statusLabel->setText(text);
}
