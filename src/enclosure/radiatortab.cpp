/*
 * Shows the radiator fields of one model and turns each edit into a changed copy of it. setModel
 * keeps a copy of the model and fills the controls; an edit handler starts from that copy, writes
 * the controls into it, keeps the result and emits modelEdited. Nothing here recomputes the
 * derived values, so the receiver has to hand the recalculated model back through setModel before
 * the fp, free-air and Vap readouts follow an edit. The tuning target stays outside the model and
 * leaves the tab only through tuneRequested or targetTuning.
 */
#include "enclosure/radiatortab.h"

#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/helptexts.h"
#include "engine/passiveradiator.h"
#include "widgets/numericinputs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace enclosureui;

namespace {

constexpr const char *kDash = "\u2013";

} // namespace

// buildUi has to run first, because the connections need the controls it creates.
RadiatorTab::RadiatorTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("encRadiatorPanel"));
    setWhatsThis(helptexts::radiatorTab());
    buildUi();

    connect(count, &QSpinBox::valueChanged, this, &RadiatorTab::emitEdit);
    // All of these share one handler that rereads every box. Vap is left out because it has to be
    // converted to Cmp first, and the target because it is no field of the model.
    for (WheelWhenFocusedSpinBox *box : {sp, mmp, cmp, qmp, added, xmax})
        connect(box, &QDoubleSpinBox::valueChanged, this, &RadiatorTab::emitEdit);
    connect(vap, &QDoubleSpinBox::valueChanged, this, &RadiatorTab::emitVapEdit);
    // The target is read at the click, so changing it alone requests nothing.
    connect(tune, &QPushButton::clicked, this, [this] { emit tuneRequested(target->value()); });

    // Starts without a model, so both edit handlers return early until setModel is called.
    clear();
}

// Builds two columns: the editable fields of the radiator on the left, the readouts and the tuning
// request on the right.
void RadiatorTab::buildUi()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(16);

    auto *left = new QWidget(this);
    auto *form = new QFormLayout(left);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(3);
    // Gives the label and its control the same tooltip, so the explanation shows over either of
    // them.
    auto addRow = [&](QFormLayout *f, QWidget *parent, const QString &caption, QWidget *box,
                      const char *name, const QString &tip) {
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(tip);
        QLabel *label = mkHeader(caption, parent);
        label->setToolTip(tip);
        f->addRow(label, box);
    };
    // The lower limit is 0 because zero stands for a value not entered yet; showReadouts tests for
    // it.
    auto spin = [](double max, int decimals, double step, const QString &suffix, QWidget *parent) {
        return mkWheelSpin(0, max, decimals, step, suffix, parent);
    };

    count = new NoScrollIntSpinBox(left);
    count->setRange(1, 8);
    count->setFixedWidth(55);
    addRow(form, left, QStringLiteral("RADIATORS"), count, "encPrCount",
           QStringLiteral("Number of identical passive radiators sharing the box"));
    sp = spin(10000, 1, 10, QStringLiteral(" cm\u00b2"), left);
    addRow(form, left, QStringLiteral("Sp"), sp, "encPrSp",
           QStringLiteral("Effective piston area of one radiator, cm\u00b2"));
    mmp = spin(10000, 1, 1, QStringLiteral(" g"), left);
    addRow(form, left, QStringLiteral("Mmp"), mmp, "encPrMmp",
           QStringLiteral("Moving mass of one bare radiator (without added mass), g"));
    cmp = spin(100, 3, 0.01, QStringLiteral(" mm/N"), left);
    addRow(form, left, QStringLiteral("Cmp"), cmp, "encPrCmp",
           QStringLiteral("Suspension compliance of one radiator, mm/N"));
    vap = spin(100000, 2, 1, QStringLiteral(" L"), left);
    addRow(form, left, QStringLiteral("Vap"), vap, "encPrVap",
           QStringLiteral("Air volume as stiff as one radiator's suspension, litres; editing it "
                          "sets Cmp for the radiator's Sp"));
    qmp = spin(1000, 2, 0.5, QString(), left);
    addRow(form, left, QStringLiteral("Qmp"), qmp, "encPrQmp",
           QStringLiteral("Mechanical Q of the bare radiator at its free-air resonance "
                          "(dimensionless)"));
    added = spin(10000, 1, 1, QStringLiteral(" g"), left);
    addRow(form, left, QStringLiteral("ADDED MASS"), added, "encPrAddedMass",
           QStringLiteral("Mass added to each radiator to lower the tuning, g"));
    xmax = spin(200, 1, 0.5, QStringLiteral(" mm"), left);
    addRow(form, left, QStringLiteral("Xmax"), xmax, "encPrXmax",
           QStringLiteral("Linear one-way excursion of a radiator, mm; 0 = unknown"));
    layout->addWidget(left);

    auto *right = new QWidget(this);
    auto *side = new QFormLayout(right);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(3);
    tuning = mkValue(QString::fromUtf8(kDash), right);
    tuning->setTextFormat(Qt::PlainText);
    addRow(side, right, QStringLiteral("fp"), tuning, "encPrTuning",
           QStringLiteral("Box tuning: the radiators' total mass against their suspension and "
                          "the box's air spring, Hz"));
    freeAir = mkValue(QString::fromUtf8(kDash), right);
    freeAir->setTextFormat(Qt::PlainText);
    addRow(side, right, QStringLiteral("fs (free air)"), freeAir, "encPrFreeAir",
           QStringLiteral("Resonance of one bare radiator in free air, Hz"));
    // The range starts at 5 Hz, so a tuning request never carries zero. The 30 Hz set below is
    // only a starting value and is not replaced by setModel or clear.
    target = mkWheelSpin(5, 300, 1, 0.5, QStringLiteral(" Hz"), right);
    target->setValue(30);
    addRow(side, right, QStringLiteral("TUNE TO"), target, "encPrTarget",
           QStringLiteral("The tuning fp the added mass is sized for, Hz"));
    tune = new QPushButton(QStringLiteral("Set added mass"), right);
    tune->setObjectName(QStringLiteral("encPrTune"));
    tune->setToolTip(QStringLiteral("Size the mass added to each radiator so that the box tunes "
                                    "to the frequency above (one undoable step)"));
    side->addRow(QString(), tune);
    // Its visibility is decided later, by clear and showReadouts.
    missing = new QLabel(QStringLiteral("Enter the radiator's Sp, Mmp, Cmp and Qmp to see its "
                                        "curves."),
                         right);
    missing->setObjectName(QStringLiteral("encPrMissing"));
    missing->setTextFormat(Qt::PlainText);
    missing->setWordWrap(true);
    side->addRow(missing);
    layout->addWidget(right, 0, Qt::AlignTop);
    layout->addStretch();
}

double RadiatorTab::targetTuning() const
{
    return target->value();
}

// Works on a copy of the held model, so fields without a control here, such as the enclosure type,
// pass through unchanged. The derived values in the emitted copy are still those from before the
// edit.
void RadiatorTab::emitEdit()
{
    if (!model)
        return;
    BoxModel m = *model;
    m.numRadiators = count->value();
    takeValue(m.prSp_cm2, sp);
    takeValue(m.prMmp_g, mmp);
    takeValue(m.prCmp_mmPerN, cmp);
    takeValue(m.prQmp, qmp);
    takeValue(m.prAddedMass_g, added);
    takeValue(m.prXmax_mm, xmax);
    // Kept before the signal goes out: a receiver may call setModel in response, and storing
    // afterwards would overwrite the newer model with this one.
    model = m;
    emit modelEdited(m);
}

// Vap is another way to give the compliance: it sets Cmp through the radiator's area.
void RadiatorTab::emitVapEdit()
{
    // Vap converts to a compliance only through the piston area, so nothing happens without one.
    // Writing the test as a negated comparison also turns away a NaN.
    if (!model || !(model->prSp_cm2 > 0))
        return;
    BoxModel m = *model;
    m.prCmp_mmPerN = pp::radiatorComplianceForVap(m, vap->value());
    model = m;
    // The Cmp box has to follow at once, because the next emitEdit rereads it and would otherwise
    // put the old compliance back.
    syncValue(cmp, m.prCmp_mmPerN);
    emit modelEdited(m);
}

// Replaces the held model as a whole and brings the controls and readouts into line with it.
void RadiatorTab::setModel(const BoxModel &m)
{
    model = m;
    // The box starts at 1, so a model with a count of 0 shows 1. The held copy keeps its 0 until
    // an edit writes the box's value.
    syncInt(count, std::max(1, m.numRadiators));
    syncValue(sp, m.prSp_cm2);
    syncValue(mmp, m.prMmp_g);
    syncValue(cmp, m.prCmp_mmPerN);
    syncValue(qmp, m.prQmp);
    syncValue(added, m.prAddedMass_g);
    syncValue(xmax, m.prXmax_mm);
    showReadouts(m);
}

void RadiatorTab::clear()
{
    // Dropped before the controls change, so a change signal from one of them finds no model and
    // emits nothing.
    model.reset();
    // A default model supplies the neutral radiator count and Qmp; the other fields go to zero.
    const BoxModel none;
    syncInt(count, none.numRadiators);
    for (WheelWhenFocusedSpinBox *box : {sp, mmp, cmp, vap, added, xmax})
        syncValue(box, 0);
    syncValue(qmp, none.prQmp);
    tuning->setText(QString::fromUtf8(kDash));
    freeAir->setText(QString::fromUtf8(kDash));
    // With no model there is no radiator to complete, so the hint would be out of place.
    missing->setVisible(false);
}

// Fills in what follows from the model rather than from a control; setModel calls it last.
void RadiatorTab::showReadouts(const BoxModel &m)
{
    // One decimal: 31.26 reads "31.3 Hz". Zero, a negative value or a NaN reads as the dash.
    const auto hz = [](double f) {
        return f > 0 ? QStringLiteral("%1 Hz").arg(f, 0, 'f', 1) : QString::fromUtf8(kDash);
    };
    // The tuning is the model's derived fc, computed with the model's air.
    tuning->setText(m.encType == BoxModel::PassiveRadiator ? hz(m.fc) : QString::fromUtf8(kDash));
    freeAir->setText(hz(pp::radiatorFreeAirResonance(m)));
    // Vap is worked out from the model at each showing, so it changes with Cmp and Sp once the
    // edited model comes back.
    syncValue(vap, pp::radiatorVap_L(m));
    // Matches the guard in emitVapEdit: without an area an entry here would have no effect.
    vap->setEnabled(m.prSp_cm2 > 0);
    // All four must be above zero to hide the hint. With Sp 200, Mmp 50 and Cmp 0.5 but Qmp 0 it
    // stays visible; added mass and Xmax may be zero.
    missing->setVisible(!(m.prSp_cm2 > 0 && m.prMmp_g > 0 && m.prCmp_mmPerN > 0 && m.prQmp > 0));
}
