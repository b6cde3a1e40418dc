#include "screens/datasheetentrywidget.h"

#include "widgets/stylerole.h"

#include "driver/integritycheck.h"
#include "screens/datasheetentrywidget_p.h"
#include "screens/integrityreport.h"
#include "widgets/numericinputs.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>

using datasheetsuggest::Kind;

namespace datasheetentry {

const SuggestInfo &suggestInfo(Kind kind)
{
    using R = DriverRecord;
    static const SuggestInfo table[datasheetsuggest::KindCount] = {
        {"= Qms·Qes / (Qms+Qes)", "%1", 4, 3, R::BitQts, false},
        {"= Qts·Qes / (Qes−Qts)", "%1", 4, 3, R::BitQms, false},
        {"= Qts·Qms / (Qms−Qts)", "%1", 4, 3, R::BitQes, false},
        {"= 1 / (4π²·fs²·Cms)", "%1 g", 3, 3, R::BitMms, false},
        {"= 1 / (4π²·fs²·mms)", "%1 mm/N", 4, 3, R::BitCms, false},
        {"= 2π·fs·mms / Qms", "%1 kg/s", 5, 4, R::BitRms, false},
        {"= BL²·Qes / (2π·fₛ·mms)", "%1 Ω", 3, 3, R::BitRe, false},
        {"= √(2π·fs·mms·Re / Qes)", "%1 Tm", 3, 3, R::BitBL, false},
        {"= π·(Dd/2)²", "%1 cm²", 2, 2, R::BitSd, false},
        {"= 2·√(Sd/π)", "%1 mm", 1, 1, R::BitDd, false},
        {"= Cms·ρ·c²·Sd²", "%1 L", 3, 3, R::BitVas, false},
        {"= 112.2 + 10·log₁₀(4π²·fₛ³·Vas / (c³·Qes))", "%1 dB", 1, 1, R::BitSpl, false},
        {"← from SPL+fs+Vas", "%1", 3, 3, R::BitQes, true},
        {"← from SPL+fs+Qes", "%1 L", 3, 3, R::BitVas, true},
        {"← from SPL+Re+mms+Sd", "%1 Tm", 3, 3, R::BitBL, true},
    };
    return table[int(kind)];
}

} // namespace datasheetentry

namespace {

const char *const VdHint = "<i>Enter Sᵈ (or Dᵈ) and Xmax to compute Vd</i>";

// Offers `computed` on the button; the button is live only when applying it would change what
// the field shows at its precision.
void updateSuggestBtn(QPushButton *button, double computed, double current, int decimals,
                      const QString &text)
{
    button->setProperty("cv", computed);
    button->setText(text);
    button->setEnabled(datasheetsuggest::differsAtPrecision(computed, current, decimals));
}

void clearSuggestBtn(QPushButton *button)
{
    button->setProperty("cv", QVariant());
    button->setText(QStringLiteral("—"));
    button->setEnabled(false);
}

// "calculated" (applied from a suggest button), "typed" or empty: the colour comes from the
// application style sheet and means the same as on the detail page.
void setOrigin(QWidget *w, const char *origin)
{
    stylerole::set(w, "origin", QString::fromLatin1(origin));
}

} // namespace

QList<DatasheetEntryWidget::Tracked> DatasheetEntryWidget::trackedFields() const
{
    using R = DriverRecord;
    return {{reSpin, R::BitRe},   {qtsSpin, R::BitQts}, {qmsSpin, R::BitQms}, {qesSpin, R::BitQes},
            {mmsSpin, R::BitMms}, {cmsSpin, R::BitCms}, {rmsSpin, R::BitRms}, {blSpin, R::BitBL},
            {sdSpin, R::BitSd},   {ddSpin, R::BitDd},   {vasSpin, R::BitVas}, {splSpin, R::BitSpl}};
}

NoScrollSpinBox *DatasheetEntryWidget::targetOf(Kind kind) const
{
    switch (kind) {
    case Kind::Qts:
        return qtsSpin;
    case Kind::Qms:
        return qmsSpin;
    case Kind::Qes:
    case Kind::QesFromSpl:
        return qesSpin;
    case Kind::Mms:
        return mmsSpin;
    case Kind::Cms:
        return cmsSpin;
    case Kind::Rms:
        return rmsSpin;
    case Kind::Re:
        return reSpin;
    case Kind::BL:
    case Kind::BLFromSpl:
        return blSpin;
    case Kind::Sd:
        return sdSpin;
    case Kind::Dd:
        return ddSpin;
    case Kind::Vas:
    case Kind::VasFromSpl:
        return vasSpin;
    case Kind::Spl:
        return splSpin;
    }
    return nullptr;
}

datasheetsuggest::Values DatasheetEntryWidget::currentValues() const
{
    datasheetsuggest::Values v;
    v.Re = reSpin->value();
    v.Le_mH = leSpin->value();
    v.fs = fsSpin->value();
    v.Qms = qmsSpin->value();
    v.Qes = qesSpin->value();
    v.Qts = qtsSpin->value();
    v.mms_g = mmsSpin->value();
    v.Cms_mmN = cmsSpin->value();
    v.Rms = rmsSpin->value();
    v.BL = blSpin->value();
    v.Dd_mm = ddSpin->value();
    v.Sd_cm2 = sdSpin->value();
    v.Vas_L = vasSpin->value();
    v.spl = splSpin->value();
    v.Xmax_mm = xmaxSpin->value();
    return v;
}

void DatasheetEntryWidget::updateHints()
{
    // A loaded record's own values, unrounded, wherever the fields still show them: a
    // consistent record then offers no suggestion that only differs from it by the rounding.
    const datasheetsuggest::Values v =
        datasheetsuggest::preferExact(currentValues(), datasheetsuggest::valuesOf(storedRecord));
    for (int i = 0; i < datasheetsuggest::KindCount; ++i) {
        const auto kind = Kind(i);
        const auto &info = datasheetentry::suggestInfo(kind);
        const auto s = datasheetsuggest::suggest(kind, v);
        if (!s.available) {
            clearSuggestBtn(suggestButtons[i]);
            continue;
        }
        const QString text =
            QString::fromUtf8(info.text).arg(QString::number(s.value, 'f', info.textDecimals));
        updateSuggestBtn(suggestButtons[i], s.value, targetOf(kind)->value(), info.compareDecimals,
                         text);
    }
    updatePerCoilLine(v);
    updateVdLine(v);
}

void DatasheetEntryWidget::updatePerCoilLine(const datasheetsuggest::Values &v)
{
    const auto re = datasheetsuggest::suggest(Kind::Re, v);
    if (!re.available || !dvcRadio->isChecked()) {
        perCoilLabel->setText(QStringLiteral("Per-coil Rvc: —"));
        return;
    }
    const double rvc = datasheetsuggest::perCoilResistance(re.value, parallelRadio->isChecked());
    perCoilLabel->setText(QStringLiteral("Per-coil Rvc: %1 Ω").arg(QString::number(rvc, 'f', 3)));
}

void DatasheetEntryWidget::updateVdLine(const datasheetsuggest::Values &v)
{
    const double vd =
        datasheetsuggest::displacement_cm3(datasheetsuggest::pistonArea_m2(v), v.Xmax_mm);
    if (vd > 0)
        vdLabel->setText(
            QStringLiteral("Sᵈ × Xmax = <b>%1 cm³</b>").arg(QString::number(vd, 'f', 2)));
    else
        vdLabel->setText(QString::fromUtf8(VdHint));
}

void DatasheetEntryWidget::applySuggestion(Kind kind)
{
    QPushButton *button = suggestButtons[int(kind)];
    const QVariant cv = button->property("cv");
    if (!cv.isValid())
        return;
    guard = true;
    targetOf(kind)->setValue(cv.toDouble());
    guard = false;
    const quint64 bit = datasheetentry::suggestInfo(kind).bit;
    suggestedBits |= bit;
    typedBits &= ~bit;
    updateOriginColors();
}

void DatasheetEntryWidget::onFieldEdited(quint64 bit, double value)
{
    if (guard)
        return;
    suggestedBits &= ~bit;
    if (value > 0)
        typedBits |= bit;
    else
        typedBits &= ~bit;
    updateOriginColors();
}

void DatasheetEntryWidget::updateOriginColors()
{
    for (const Tracked &t : trackedFields()) {
        if (suggestedBits & t.bit)
            setOrigin(t.box, "calculated");
        else if (typedBits & t.bit)
            setOrigin(t.box, "typed");
        else
            setOrigin(t.box, "");
    }
    for (NoScrollSpinBox *box :
         {fsSpin, leSpin, znomSpin, fleSpin, kleSpin, xmaxSpin, xlimSpin, peSpin, hgSpin})
        setOrigin(box, box->value() > 0 ? "typed" : "");
}

void DatasheetEntryWidget::onIntegrityCheck()
{
    resultsLabel->setText(integrityreport::html(integritycheck::runChecks(currentValues())));
    resultsGroup->setVisible(true);
}
