#include "enclosure/tsfields.h"

#include "enclosure/enclosurewidget_parts.h"
#include "engine/driverset.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <limits>

using namespace enclosureui;

namespace {

// Ties one spin box to one model value, so that the same loops serve all nine. The texts are UTF-8
// and must go through QString::fromUtf8, or the subscripts and the ohm sign would come out
// garbled.
struct Row
{
    const char *caption;
    const char *name;
    double min, max;
    int decimals;
    double step;
    const char *suffix;
    double BoxModel::*field;
    // Tested as a bit in the engine's completion mask, so it must name the same quantity as the
    // field pointer beside it.
    smallsignal::Param param;
    const char *tip; // what the value is, and its unit
};

// In box order; the first four make form 1.
const Row kRows[9] = {
    {"f\u209b:", "encFs", 0, 2000, 2, 0.1, " Hz", &BoxModel::fs, smallsignal::Fs,
     "Free-air resonance frequency of the driver, in Hz."},
    {"Vas:", "encVas", 0, 99999, 2, 0.1, " L", &BoxModel::Vas_L, smallsignal::Vas,
     "Equivalent compliance volume: the volume of air as stiff as the suspension, in litres."},
    {"Qts:", "encQts", 0, 50, 3, 0.01, "", &BoxModel::Qts, smallsignal::Qts,
     "Total Q of the driver at f\u209b, electrical and mechanical losses together (no unit)."},
    {"Qes:", "encQes", 0, 50, 3, 0.01, "", &BoxModel::Qes, smallsignal::Qes,
     "Electrical Q of the driver at f\u209b, the damping of its motor (no unit)."},
    {"Qms:", "encQms", 0, 500, 3, 0.1, "", &BoxModel::Qms, smallsignal::Qms,
     "Mechanical Q of the driver at f\u209b, the losses of its suspension (no unit)."},
    {"R\u2091:", "encRe", 0, 100, 2, 0.1, " \u03a9", &BoxModel::Re, smallsignal::Re,
     "DC resistance of the voice coil, in ohms (\u03a9)."},
    {"mms:", "encMms", 0, 999, 2, 0.1, " g", &BoxModel::mms_g, smallsignal::Mms,
     "Moving mass of cone, voice coil and air load, in grams."},
    {"BL:", "encBL", 0, 200, 2, 0.1, " Tm", &BoxModel::BL, smallsignal::BL,
     "Force factor of the motor, flux density times the coil wire in the gap, in tesla-metres "
     "(T\u00b7m)."},
    {"Sd:", "encSd", 0, 9999, 1, 1, " cm\u00b2", &BoxModel::Sd_cm2, smallsignal::Sd,
     "Effective radiating area of the cone, in cm\u00b2."},
};

const QString kMissing = QStringLiteral("\u2013");

const char *kLockedTip = "These values come from the chosen driver: double-click a field or press "
                         "\u201cEdit values\u201d to type your own.";

} // namespace

TsFields::TsFields(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Form 1 has to be built first, because each call appends its boxes to the shared lists in
    // table order.
    layout->addWidget(buildForm(1));
    layout->addWidget(buildForm(2));
    // The button is created by the second form, so this connection and the lock() below, which
    // uses the button and the boxes, have to follow both builds.
    connect(editButton, &QPushButton::clicked, this, &TsFields::requestEdit);
    lock();
    // The two states carry theme colours: a theme switch re-applies the current one.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        if (locked)
            lock();
        else
            unlock();
    });
}

QWidget *TsFields::buildForm(int which)
{
    auto *form = new QWidget(this);
    auto *layout = new QFormLayout(form);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    const int first = which == 1 ? 0 : 4;
    const int last = which == 1 ? 4 : 9;
    for (int i = first; i < last; ++i) {
        const Row &r = kRows[i];
        NoScrollSpinBox *box =
            mkParamSpin(r.min, r.max, r.decimals, r.step, QString::fromUtf8(r.suffix), form);
        box->setObjectName(QString::fromLatin1(r.name));
        box->setSpecialValueText(kMissing);
        box->findChild<QLineEdit *>()->installEventFilter(this);
        connect(box, &QDoubleSpinBox::valueChanged, this, &TsFields::edited);
        // The value typed may be one the engine does not use (an mms that disagrees with Vas):
        // once the typing ends the box shows what the curves use again.
        connect(box, &QAbstractSpinBox::editingFinished, this, [this] {
            if (shown)
                fill(*shown, nullptr);
        });
        layout->addRow(mkFormLabel(QString::fromUtf8(r.caption), form), box);
        boxes.append(box);
        derivedShown.append(std::numeric_limits<double>::quiet_NaN());
        derivedSources.append(QString());
    }
    if (which == 1) {
        // Lₑ belongs to the driver record; it is shown, never edited here.
        leBox = mkParamSpin(0, 100, 2, 0.01, QStringLiteral(" mH"), form);
        leBox->setObjectName(QStringLiteral("encLe"));
        leBox->setSpecialValueText(kMissing);
        leBox->setReadOnly(true);
        leBox->setFocusPolicy(Qt::NoFocus);
        leBox->setToolTip(QStringLiteral("Voice-coil inductance of the driver, in mH (from the "
                                         "driver record, not edited here)."));
        stylerole::set(leBox, "locked", true);
        layout->addRow(mkFormLabel(QStringLiteral("L\u2091:"), form), leBox);
    } else {
        // The double-click into a locked field is hard to find: the same request as a button.
        editButton = new QPushButton(QStringLiteral("Edit values\u2026"), form);
        editButton->setObjectName(QStringLiteral("encEditValues"));
        editButton->setToolTip(QStringLiteral(
            "Type your own T/S values for this model; the driver database record is not changed."));
        stylerole::setRole(editButton, "plain");
        stylerole::set(editButton, "size", QStringLiteral("small"));
        layout->addRow(QString(), editButton);
    }
    return form;
}

void TsFields::setModel(const BoxModel &m)
{
    // The box being typed into shows what is typed.
    const NoScrollSpinBox *typing = nullptr;
    for (const NoScrollSpinBox *box : std::as_const(boxes)) {
        if (!locked && box->hasFocus())
            typing = box;
    }
    fill(m, typing);
}

void TsFields::fill(const BoxModel &m, const NoScrollSpinBox *typing)
{
    shown = m;
    // What the typed values determine, in the engine's air: the same values every plot uses.
    const smallsignal::Completion completion = driverset::completion(m);
    const BoxModel derived = driverset::withDerivedDriver(m);
    for (int i = 0; i < 9; ++i) {
        NoScrollSpinBox *box = boxes[i];
        // Only while it shows what the model holds: the value just typed, not one an undo or
        // another model has since replaced.
        if (box == typing && box->value() == m.*kRows[i].field) {
            showDerived(i, false, box->value(), QString());
            continue;
        }
        const smallsignal::Param p = kRows[i].param;
        const bool isDerived = (completion.derived & p) != 0;
        syncValue(box, (isDerived ? derived : m).*kRows[i].field);
        QString sources = smallsignal::paramList(completion.derivedFrom(p));
        // A typed value the curves do not use: the closed-box values it contradicts stand.
        const double typed = m.*kRows[i].field;
        if (isDerived && typed > 0)
            sources += QStringLiteral("; the typed %1 disagrees with them")
                           .arg(box->textFromValue(typed) + box->suffix());
        showDerived(i, isDerived, box->value(), sources);
    }
}

void TsFields::clear()
{
    shown.reset();
    for (int i = 0; i < 9; ++i) {
        syncValue(boxes[i], 0);
        showDerived(i, false, 0, QString());
    }
    showInductance(0);
}

void TsFields::applyTo(BoxModel &m) const
{
    for (int i = 0; i < 9; ++i) {
        // A derived value stays derived (the field stays empty) until the user types over it.
        if (!std::isnan(derivedShown[i])) {
            // Exact comparison works because both numbers come from the same box. Typing the very
            // number that was shown therefore counts as no change, and the model's field is left
            // as it was.
            if (boxes[i]->value() != derivedShown[i])
                m.*kRows[i].field = boxes[i]->value();
            continue;
        }
        takeValue(m.*kRows[i].field, boxes[i]);
    }
}

void TsFields::showInductance(double mH)
{
    // A negative, infinite or NaN inductance becomes 0 and so shows the dash.
    syncValue(leBox, mH > 0 && std::isfinite(mH) ? mH : 0.0);
}

// Looks the box up by its object name; an unknown name gives false, and so does encLe, which is
// not among the nine.
bool TsFields::isDerived(const QString &objectName) const
{
    for (int i = 0; i < 9; ++i) {
        if (boxes[i]->objectName() == objectName)
            return !std::isnan(derivedShown[i]);
    }
    return false;
}

void TsFields::showDerived(int row, bool derived, double value, const QString &sources)
{
    NoScrollSpinBox *box = boxes[row];
    // This record stays until the next setModel or clear; typing in the box does not change it.
    derivedShown[row] = derived ? value : std::numeric_limits<double>::quiet_NaN();
    derivedSources[row] = derived ? sources : QString();
    stylerole::set(box, "derived", derived);
    // Comes last because the tooltip is put together from the sources stored above.
    showTip(row);
}

// What the value is and its unit; where it came from when derived; how to type over it when the
// fields are locked to the driver.
void TsFields::showTip(int row)
{
    QString tip = QString::fromUtf8(kRows[row].tip);
    if (!derivedSources[row].isEmpty())
        tip += QStringLiteral("\nDerived from %1").arg(derivedSources[row]);
    if (locked)
        tip += QLatin1Char('\n') + QString::fromUtf8(kLockedTip);
    boxes[row]->setToolTip(tip);
}

double TsFields::qtsValue() const
{
    // Fixed row number of Qts in kRows; moving rows in the table means changing it here and in
    // vasValue.
    return boxes[2]->value();
}

double TsFields::vasValue() const
{
    return boxes[1]->value();
}

void TsFields::lock()
{
    // Set before the tooltips are rebuilt, since showTip reads it to decide on the hint about
    // editing.
    locked = true;
    for (NoScrollSpinBox *box : std::as_const(boxes)) {
        box->setReadOnly(true);
        stylerole::set(box, "locked", true);
    }
    editButton->setEnabled(true);
    for (int i = 0; i < boxes.size(); ++i)
        showTip(i);
}

void TsFields::unlock()
{
    locked = false;
    for (NoScrollSpinBox *box : std::as_const(boxes)) {
        box->setReadOnly(false);
        stylerole::set(box, "locked", false);
    }
    // Nothing is left to ask once the fields are open; lock() enables the button again.
    editButton->setEnabled(false);
    for (int i = 0; i < boxes.size(); ++i)
        showTip(i);
}

void TsFields::requestEdit()
{
    // With the fields already open there is no second question.
    if (!locked)
        return;
    const auto answer = prompts::question(
        this, QStringLiteral("Edit T/S Parameters"),
        QStringLiteral("You are about to manually override the Thiele/Small parameters.\nThis will "
                       "not update the driver database record.\n\nAllow editing?"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    // Any other answer leaves the fields locked and their values untouched.
    if (answer == QMessageBox::Ok)
        unlock();
}

// A double-click into a locked field asks before the driver's values may be overridden; the
// double-click is consumed either way.
bool TsFields::eventFilter(QObject *watched, QEvent *event)
{
    // Once unlocked, a double-click passes through and selects text in the line edit as usual.
    if (event->type() != QEvent::MouseButtonDblClick || !locked)
        return QWidget::eventFilter(watched, event);
    requestEdit();
    return true;
}
