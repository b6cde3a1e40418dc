/*
 * Edits the voice coils of a model through a combo for their number and wiring and three boxes for
 * the values of a single coil. setModel and clear fill the widgets, a change by the user emits
 * edited(), and applyTo carries the widgets back into a model. The choice is read from the combo's
 * item data, so the order of the items carries no meaning. The three boxes are hidden while one
 * coil is chosen but keep their numbers.
 */
#include "enclosure/voicecoilsrow.h"

#include "driver/coilwiring.h"
#include "enclosure/enclosurewidget_parts.h"
#include "engine/boxmodel.h"
#include "engine/dualcoil.h"
#include "widgets/numericinputs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <tuple>

using namespace enclosureui;

namespace {

// Item data of the combo: the wiring of two coils, or -1 for a driver with one.
constexpr int kOneCoil = -1;

// Ties references to the five fields, so two results compare field by field and exactly. The model
// passed in must outlive the tuple.
auto coilInputs(const BoxModel &m)
{
    return std::tie(m.isDVC, m.dvcWiring, m.ReCoil, m.LeCoil_mH, m.BLCoil);
}

} // namespace

VoiceCoilsRow::VoiceCoilsRow(QWidget *parent)
    : QWidget(parent)
{
    coils = new QComboBox(this);
    coils->setObjectName(QStringLiteral("encVoiceCoils"));
    coils->addItem(QStringLiteral("One coil"), kOneCoil);
    coils->addItem(QStringLiteral("Two in series"), int(coilwiring::Series));
    coils->addItem(QStringLiteral("Two in parallel"), int(coilwiring::Parallel));
    coils->addItem(QStringLiteral("Two, one driven"), int(coilwiring::OneCoil));
    coils->setToolTip(QStringLiteral(
        "A driver with two voice coils, wired in series (R\u2091 = 2\u00b7Rc, BL = 2\u00b7BLc,\n"
        "Le = 4\u00b7Lc), in parallel (Rc/2, BLc, Lc) or with one coil driven and the\n"
        "other open (Rc, BLc, Lc). The coils are taken as tightly coupled."));
    re = mkParamSpin(0, 200, 3, 0.1, QStringLiteral(" \u03a9"), this);
    re->setObjectName(QStringLiteral("encCoilRe"));
    re->setToolTip(QStringLiteral("DC resistance of one coil, \u03a9."));
    le = mkParamSpin(0, 100, 3, 0.01, QStringLiteral(" mH"), this);
    le->setObjectName(QStringLiteral("encCoilLe"));
    le->setToolTip(QStringLiteral("Inductance of one coil, mH."));
    bl = mkParamSpin(0, 500, 3, 0.1, QStringLiteral(" T\u00b7m"), this);
    bl->setObjectName(QStringLiteral("encCoilBL"));
    bl->setToolTip(QStringLiteral("Force factor of one coil alone, T\u00b7m."));

    // Connected only after the items are in: the first addItem moves the index from -1 to 0, and
    // the handler would then use coilValues while it is still null.
    connect(coils, &QComboBox::currentIndexChanged, this, [this] {
        showCoilValues(coils->currentData().toInt() != kOneCoil);
        emit edited();
    });
    for (NoScrollSpinBox *box : {re, le, bl})
        connect(box, &QDoubleSpinBox::valueChanged, this, &VoiceCoilsRow::edited);

    // One container for labels and boxes, so that a single setVisible hides them all and the
    // layout closes the gap.
    coilValues = new QWidget(this);
    auto *values = new QHBoxLayout(coilValues);
    values->setContentsMargins(0, 0, 0, 0);
    values->setSpacing(4);
    values->addWidget(mkFormLabel(QStringLiteral("Per coil: R\u2091"), coilValues));
    values->addWidget(re);
    values->addWidget(mkFormLabel(QStringLiteral("Le"), coilValues));
    values->addWidget(le);
    values->addWidget(mkFormLabel(QStringLiteral("BL"), coilValues));
    values->addWidget(bl);
    values->addStretch();
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(mkFormLabel(QStringLiteral("Voice coils:"), this));
    top->addWidget(coils);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(coilValues);
    showCoilValues(false);
}

void VoiceCoilsRow::setModel(const BoxModel &m)
{
    syncData(coils, m.isDVC ? int(coilwiring::wiringOf(m.dvcWiring)) : kOneCoil);
    syncValue(re, m.ReCoil);
    syncValue(le, m.LeCoil_mH);
    syncValue(bl, m.BLCoil);
    // The combo's handler does not run for a value set from the model, so the visibility has to be
    // set here too.
    showCoilValues(m.isDVC);
}

void VoiceCoilsRow::clear()
{
    syncData(coils, kOneCoil);
    for (NoScrollSpinBox *box : {re, le, bl})
        syncValue(box, 0);
    showCoilValues(false);
}

void VoiceCoilsRow::applyTo(BoxModel &m) const
{
    // Copied before the first write, as the reference for the comparison at the end.
    const BoxModel before = m;
    const int choice = coils->currentData().toInt();
    m.isDVC = choice != kOneCoil;
    // A wiring number of an older file (any non-zero one reads as parallel) stays as stored
    // until another wiring is chosen.
    if (m.isDVC && coilwiring::wiringOf(m.dvcWiring) != coilwiring::Wiring(choice))
        m.dvcWiring = choice;
    takeValue(m.ReCoil, re);
    takeValue(m.LeCoil_mH, le);
    takeValue(m.BLCoil, bl);
    // The driver is recomputed only when one of the five inputs changed. Without this test an edit
    // elsewhere on the page would bring the wired values back over T/S values typed by hand.
    if (coilInputs(m) != coilInputs(before))
        m = dualcoil::withWiredCoils(m);
}

void VoiceCoilsRow::showCoilValues(bool two)
{
    coilValues->setVisible(two);
}
