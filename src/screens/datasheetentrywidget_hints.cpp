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

// Looks up the button's formula and text format. For Qms 4 and Qes 0.5 the first row gives 4·0.5 /
// 4.5, shown with four decimals as "0.4444".
const SuggestInfo &suggestInfo(Kind kind)
{
    // Indexed by the numeric value of Kind, so the rows must stay in the order of that enum; a row
    // left out at the end would have null strings.
    static const SuggestInfo table[datasheetsuggest::KindCount] = {
        {"= Qms·Qes / (Qms+Qes)", "%1", 4, false},
        {"= Qts·Qes / (Qes−Qts)", "%1", 4, false},
        {"= Qts·Qms / (Qms−Qts)", "%1", 4, false},
        {"= 1 / (4π²·fs²·Cms)", "%1 g", 3, false},
        {"= 1 / (4π²·fs²·mms)", "%1 mm/N", 4, false},
        {"= 2π·fs·mms / Qms", "%1 kg/s", 5, false},
        {"= BL²·Qes / (2π·fₛ·mms)", "%1 Ω", 3, false},
        {"= √(2π·fs·mms·Re / Qes)", "%1 Tm", 3, false},
        {"= π·(Dd/2)²", "%1 cm²", 2, false},
        {"= 2·√(Sd/π)", "%1 mm", 1, false},
        {"= Cms·ρ·c²·Sd²", "%1 L", 3, false},
        {"= 112.2 + 10·log₁₀(4π²·fₛ³·Vas / (c³·Qes))", "%1 dB", 1, false},
        {"← from SPL+fs+Vas", "%1", 3, true},
        {"← from SPL+fs+Qes", "%1 L", 3, true},
        {"← from SPL+Re+mms+Sd", "%1 Tm", 3, true},
    };
    return table[int(kind)];
}

} // namespace datasheetentry

namespace {

const char *const VdHint = "<i>Enter Sd (or Dd) and Xmax to compute Vd</i>";

// Offers `computed` on the button; the button is live only when applying it would change what
// the field shows at its precision.
void updateSuggestBtn(QPushButton *button, double computed, double current, int decimals,
                      const QString &text)
{
    // Keeps the unrounded number for applySuggestion(); the text is for display only and may have
    // other decimals than the field.
    button->setProperty("cv", computed);
    button->setText(text);
    button->setEnabled(datasheetsuggest::differsAtPrecision(computed, current, decimals));
}

void clearSuggestBtn(QPushButton *button)
{
    // An invalid QVariant removes the property, and applySuggestion() does nothing without it.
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

datasheetsuggest::Values DatasheetEntryWidget::currentValues() const
{
    datasheetsuggest::Values v;
    for (int i = 0; i < datasheetfields::FieldCount; ++i) {
        // Only fields that serve as an input are copied, in the unit the box shows; the others
        // have no member in Values.
        if (const auto input = datasheetfields::spec(Field(i)).input)
            v.*input = spins[i]->value();
    }
    return v;
}

void DatasheetEntryWidget::updateHints()
{
    // The loaded record's values and the applied suggestions, unrounded, wherever the fields
    // still show them: a consistent record then offers no suggestion that only differs from it
    // by the rounding.
    const datasheetsuggest::Values v =
        datasheetsuggest::preferExact(currentValues(), datasheetsuggest::valuesOf(storedRecord));
    for (int i = 0; i < datasheetsuggest::KindCount; ++i) {
        const auto kind = Kind(i);
        const auto &info = datasheetentry::suggestInfo(kind);
        // The result is in the target field's displayed unit, because it is compared with the box
        // and later written to it without conversion.
        const auto s = datasheetsuggest::suggest(kind, v);
        if (!s.available) {
            clearSuggestBtn(suggestButtons[i]);
            continue;
        }
        const QString text =
            QString::fromUtf8(info.text).arg(QString::number(s.value, 'f', info.textDecimals));
        const Field target = datasheetfields::targetOf(kind);
        updateSuggestBtn(suggestButtons[i], s.value, spin(target)->value(),
                         datasheetfields::spec(target).decimals, text);
    }
    updatePerCoilLine(v);
    updateVdLine(v);
}

void DatasheetEntryWidget::updateVdLine(const datasheetsuggest::Values &v)
{
    const double vd =
        datasheetsuggest::displacement_cm3(datasheetsuggest::pistonArea_m2(v), v.Xmax_mm);
    if (vd > 0)
        vdLabel->setText(
            QStringLiteral("Sd × Xmax = <b>%1 cm³</b>").arg(QString::number(vd, 'f', 2)));
    else
        vdLabel->setText(QString::fromUtf8(VdHint));
}

void DatasheetEntryWidget::applySuggestion(Kind kind)
{
    QPushButton *button = suggestButtons[int(kind)];
    const QVariant cv = button->property("cv");
    if (!cv.isValid())
        return;
    const Field target = datasheetfields::targetOf(kind);
    const auto &spec = datasheetfields::spec(target);
    // The box shows the value to its decimals; the driver gets it unrounded, so that a suggested
    // Qts of 0.3134 does not come back as 0.313 and raise a suggestion for Qms.
    storedRecord.*spec.member = cv.toDouble() / spec.shownPerRecord;
    guard = true;
    spin(target)->setValue(cv.toDouble());
    guard = false;
    const quint64 bit = spec.bit;
    suggestedBits |= bit;
    typedBits &= ~bit;
    updateOriginColors();
}

void DatasheetEntryWidget::onFieldEdited(quint64 bit, double value)
{
    if (guard)
        return;
    // Typing over an applied suggestion ends its "calculated" origin. With bit 2, suggestedBits 6
    // becomes 4 and typedBits gains 2; emptying the box to 0 removes the bit from both.
    suggestedBits &= ~bit;
    if (value > 0)
        typedBits |= bit;
    else
        typedBits &= ~bit;
    updateOriginColors();
}

// A field without an origin bit counts as typed whenever it holds a value.
void DatasheetEntryWidget::updateOriginColors()
{
    for (int i = 0; i < datasheetfields::FieldCount; ++i) {
        const quint64 bit = datasheetfields::spec(Field(i)).bit;
        if (bit == 0)
            setOrigin(spins[i], spins[i]->value() > 0 ? "typed" : "");
        else if (suggestedBits & bit)
            setOrigin(spins[i], "calculated");
        else if (typedBits & bit)
            setOrigin(spins[i], "typed");
        else
            setOrigin(spins[i], "");
    }
}

void DatasheetEntryWidget::onIntegrityCheck()
{
    shownChecks = integritycheck::runChecks(
        datasheetsuggest::preferExact(currentValues(), datasheetsuggest::valuesOf(storedRecord)));
    resultsLabel->setText(integrityreport::html(shownChecks));
    resultsGroup->setVisible(true);
}
