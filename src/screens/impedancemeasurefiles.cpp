/*
 * Moves impedance curves and recordings between the run object and files, and asks for what a
 * second measurement needs. The run object holds the takes by slot; the methods here check a slot
 * or prompt the user, then write, read or start a run. Saves end in statusChanged or an error box,
 * while unusable input goes to the run's refuse. An analysed recording is stored as the free-air
 * take and can then be saved or fitted like a measured one. The fit gets its curves through files
 * in a temporary directory, which has to outlive the fit dialog.
 */
#include "screens/impedancemeasurefiles.h"

#include "measure/wavfile.h"
#include "measure/zmafile.h"
#include "screens/impedancefitdialog.h"
#include "screens/jigsettings.h"
#include "widgets/lastfolder.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

using Slot = ImpedanceMeasureRun::Slot;
using RunKind = ImpedanceMeasureRun::RunKind;
using Taken = ImpedanceMeasureRun::Taken;
using Takes = ImpedanceMeasureRun::Takes;
// Slot values serve directly as indexes into takes() and into the paths of openInFit, so they have
// to lie between 0 and SlotCount - 1.
constexpr Slot FreeAir = ImpedanceMeasureRun::FreeAir;
constexpr Slot AddedMass = ImpedanceMeasureRun::AddedMass;
constexpr Slot TestBox = ImpedanceMeasureRun::TestBox;
constexpr int SlotCount = ImpedanceMeasureRun::SlotCount;

const QString kZmaFilter = QStringLiteral("Impedance curves (*.zma)");
const QString kWavFilter = QStringLiteral("Two-channel recordings (*.wav)");

// A positive number typed by the user in the C or the user's own locale; 0 when none.
double typedNumber(const QString &text)
{
    bool ok = false;
    // The user's locale wins and C is the fallback. With German settings "12,5" is read here,
    // "12.5" fails here and is read as C, and "1.250" is taken as 1250.
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && v > 0 && std::isfinite(v) ? v : 0;
}

} // namespace

// The owner is the Qt parent as well as the parent of the prompts and the fit. runs is borrowed
// and used without a null test, so it must stay valid. setup is a callback, so each use sees the
// settings of that moment.
ImpedanceMeasureFiles::ImpedanceMeasureFiles(QWidget *owner_, ImpedanceMeasureRun *runs_,
                                             std::function<jigsettings::Setup()> setup_)
    : QObject(owner_)
    , owner(owner_)
    , runs(runs_)
    , setup(std::move(setup_))
{}

// The date and the setup are read at the time of the call, while the sample rate, the dropped
// count and the mass or volume come from the take.
QStringList ImpedanceMeasureFiles::zmaComments(Slot slot) const
{
    const jigsettings::Setup s = setup();
    const Taken &t = runs->takes()[slot];
    QStringList c{
        QStringLiteral("Qarvel measured impedance"),
        QStringLiteral("Date: %1").arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)),
        QStringLiteral("Jig: %1, series resistor %2 ohm")
            .arg(s.oneChannel ? QStringLiteral("one input") : QStringLiteral("two inputs"))
            .arg(s.refOhm),
        QStringLiteral("Sweep: %1 dBFS peak at %2 Hz").arg(s.levelDbfs).arg(t.rec.sampleRate),
        QStringLiteral("Points dropped for low coherence: %1").arg(t.m.droppedFreq.size()),
    };
    if (slot == AddedMass)
        c.append(QStringLiteral("Added mass: %1 g").arg(t.value));
    if (slot == TestBox)
        c.append(QStringLiteral("Test box: %1 L").arg(t.value));
    return c;
}

void ImpedanceMeasureFiles::saveZma()
{
    // Fixed before the prompt opens, so the test, the curve and the comments all concern the same
    // slot even if another one is shown meanwhile.
    const Slot shown = runs->shownSlot();
    if (!runs->takes()[shown].m.ok)
        return;
    QString path =
        prompts::saveFileName(owner, QStringLiteral("Save impedance curve"),
                              lastfolder::path(QStringLiteral("impedance.zma")), kZmaFilter);
    if (path.isEmpty())
        return;
    path = withDefaultSuffix(path, QStringLiteral("zma"));
    QString error;
    if (!zmafile::write(path, runs->takes()[shown].m.curve, zmaComments(shown), &error)) {
        prompts::critical(owner, QStringLiteral("Save error"), error);
        return;
    }
    // Reached only after a successful write, so a failed save leaves the remembered folder alone.
    lastfolder::remember(path);
    emit statusChanged(QStringLiteral("Saved %1.").arg(QDir::toNativeSeparators(path)), false);
}

void ImpedanceMeasureFiles::saveWav()
{
    const Taken &t = runs->takes()[runs->shownSlot()];
    // Tests the recording and not m.ok: the raw data can be saved without a usable curve.
    if (t.rec.a.empty())
        return;
    QString path =
        prompts::saveFileName(owner, QStringLiteral("Save raw recording"),
                              lastfolder::path(QStringLiteral("jig recording.wav")), kWavFilter);
    if (path.isEmpty())
        return;
    path = withDefaultSuffix(path, QStringLiteral("wav"));
    QString error;
    // 32-bit float keeps every bit a 24-bit converter delivered, and levels above full scale.
    if (!wavfile::write(path, t.rec, 32, &error)) {
        prompts::critical(owner, QStringLiteral("Save error"), error);
        return;
    }
    lastfolder::remember(path);
    emit statusChanged(QStringLiteral("Saved %1 (channel 1 = A, channel 2 = B).")
                           .arg(QDir::toNativeSeparators(path)),
                       false);
}

// A recording made elsewhere: channel 1 across the amplifier output, channel 2 across the
// driver, analysed with the jig and calibration of the dialog.
void ImpedanceMeasureFiles::analyseRecording()
{
    const QString path = prompts::openFileName(owner, QStringLiteral("Analyse a recording"),
                                               lastfolder::folder(), kWavFilter);
    if (path.isEmpty())
        return;
    // Remembered before reading, unlike in the saves, so the next prompt opens in this folder even
    // when the recording is refused.
    lastfolder::remember(path);
    const jigsettings::Setup s = setup();
    if (s.oneChannel) {
        runs->refuse(
            QStringLiteral("Analyse a recording"),
            QStringLiteral("A recording is analysed as the two-input jig: channel 1 across "
                           "the amplifier output, channel 2 across the driver."));
        return;
    }
    const wavfile::ReadResult read = wavfile::read(path);
    if (!read.ok) {
        runs->refuse(QStringLiteral("Load error"), read.error);
        return;
    }
    // Without a calibration the analysis gets a null pointer. Otherwise the pointer refers to this
    // local, which lives until the function returns.
    const std::optional<zmeasure::Calibration> loop = jigsettings::calibration(s);
    zmeasure::Measurement m =
        zmeasure::analyse(read.recording, zmeasure::Jig{s.refOhm, false}, loop ? &*loop : nullptr,
                          ImpedanceMeasureRun::analysisOptions());
    if (!m.ok) {
        runs->refuse(QStringLiteral("Recording refused"), m.error);
        return;
    }
    // Built only once the analysis has succeeded, so a refused recording does not replace the
    // free-air take. The store has to precede measuredText, which is asked about the slot and not
    // about this object.
    Taken t;
    t.m = std::move(m);
    t.rec = read.recording;
    runs->store(FreeAir, std::move(t));
    emit statusChanged(runs->measuredText(FreeAir) +
                           QStringLiteral(" From %1.").arg(QFileInfo(path).fileName()),
                       false);
}

void ImpedanceMeasureFiles::measureSecond(Slot slot)
{
    bool ok = false;
    // Anything but AddedMass is asked for as a box volume, so the slot must be AddedMass or
    // TestBox.
    const QString text =
        slot == AddedMass
            ? prompts::getText(owner, QStringLiteral("Measure with added mass"),
                               QStringLiteral("Mass added to the cone (g):"), QString(), &ok)
            : prompts::getText(owner, QStringLiteral("Measure in a test box"),
                               QStringLiteral("Net volume of the closed test box (L):"), QString(),
                               &ok);
    if (!ok)
        return;
    // A cancelled prompt has already returned silently; text that yields 0 is refused with a
    // message. The number is in grams or litres, depending on the slot.
    const double value = typedNumber(text);
    if (value <= 0) {
        runs->refuse(QStringLiteral("Measure impedance"),
                     QStringLiteral("Type the %1 as a number above zero.")
                         .arg(slot == AddedMass ? QStringLiteral("mass in grams")
                                                : QStringLiteral("volume in litres")));
        return;
    }
    runs->start(RunKind::Measure, slot, value);
}

// The fit reads curves from files: each measured curve goes to a file of the dialog's own,
// kept as long as the dialog (and the fit above it) is open.
void ImpedanceMeasureFiles::openInFit()
{
    const Takes &taken = runs->takes();
    // The free-air curve is required, the other two are optional. The directory test covers a
    // temporary directory that could not be created.
    if (!taken[FreeAir].m.ok || !fitFiles.isValid())
        return;
    // Slots without a curve keep an empty path; the m.ok tests below keep those paths from the
    // fit.
    QString paths[SlotCount];
    for (int i = 0; i < SlotCount; ++i) {
        if (!taken[i].m.ok)
            continue;
        // Listed in slot order. The paths are looked up by slot, so a wrong order would only
        // mislabel the files.
        static const char *names[] = {"free-air.zma", "added-mass.zma", "test-box.zma"};
        paths[i] = fitFiles.filePath(QLatin1String(names[i]));
        QString error;
        if (!zmafile::write(paths[i], taken[i].m.curve, zmaComments(Slot(i)), &error)) {
            prompts::critical(owner, QStringLiteral("Save error"), error);
            return;
        }
    }
    // Created after the files are written, so a failed write opens no fit. It deletes itself on
    // closing, so receivers of fitOpened must not use the pointer after that.
    auto *fit = new ImpedanceFitDialog(owner);
    fit->setAttribute(Qt::WA_DeleteOnClose);
    connect(fit, &ImpedanceFitDialog::recordReady, this, &ImpedanceMeasureFiles::recordReady);
    fit->setFreeCurvePath(paths[FreeAir]);
    if (taken[AddedMass].m.ok)
        fit->setSecondCurve(ImpedanceFitDialog::Mass1, paths[AddedMass], taken[AddedMass].value);
    if (taken[TestBox].m.ok)
        fit->setSecondCurve(ImpedanceFitDialog::Box, paths[TestBox], taken[TestBox].value);
    emit fitOpened(fit);
    // open() returns at once while the fit stays on screen, which is why the files belong to a
    // member: a local QTemporaryDir would delete them here.
    fit->open();
}
