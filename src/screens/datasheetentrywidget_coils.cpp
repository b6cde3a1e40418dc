/*
 * Builds the voice-coil widgets once and afterwards reads the user's choice back from them.
 * buildVoiceCoilGroup creates the SVC/DVC choice and the wiring panel, and takes the row of
 * one-coil boxes from buildCoilValuesRow. Later, updateHints hands the current values to
 * updatePerCoilLine, which divides the driver's resistance by the factor of the wiring that
 * chosenWiring reads from the radios. Radios, labels and boxes are shared as members, so both
 * builders must have run before either of those two is called.
 */
#include "screens/datasheetentrywidget.h"

#include "driver/coilwiring.h"
#include "driver/paramcheck.h"
#include "screens/datasheetentrywidget_p.h"
#include "widgets/numericinputs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// The form's voice coils: one or two, how two are wired, one coil's values, and the per-coil
// line and warnings that follow them.

using datasheetentry::mkFormLabel;
using datasheetentry::mkRadio;
using datasheetsuggest::Kind;

namespace {

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

QWidget *DatasheetEntryWidget::buildVoiceCoilGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto *row = new QHBoxLayout(group);
    row->setSpacing(6);
    svcRadio = mkRadio("SVC – Single Voice Coil", true);
    dvcRadio = mkRadio("DVC – Dual Voice Coil", false);
    // SVC/DVC and the wirings are separate exclusive choices, each in its own button group, so
    // picking a wiring leaves the DVC choice checked.
    auto *coils = new QButtonGroup(group);
    coils->addButton(svcRadio);
    coils->addButton(dvcRadio);

    wiringPanel = new QWidget;
    auto *panel = new QVBoxLayout(wiringPanel);
    panel->setContentsMargins(18, 0, 0, 0);
    panel->setSpacing(4);
    auto *wiring = new QHBoxLayout;
    wiring->setSpacing(4);
    seriesRadio = mkRadio("Series   (Reff = 2·Rvc)", true);
    parallelRadio = mkRadio("Parallel  (Reff = Rvc/2)", false);
    coil.oneCoil = mkRadio("One coil  (Reff = Rvc)", false);
    coil.oneCoil->setObjectName(QStringLiteral("oneCoil"));
    coil.oneCoil->setToolTip(tr8("One coil driven, the other left open."));
    auto *wirings = new QButtonGroup(group);
    wirings->addButton(seriesRadio);
    wirings->addButton(parallelRadio);
    wirings->addButton(coil.oneCoil);
    perCoilLabel = new QLabel(QStringLiteral("Per-coil Rvc: —"));
    perCoilLabel->setObjectName(QStringLiteral("perCoil"));
    perCoilLabel->setProperty("role", QStringLiteral("muted"));
    wiring->addWidget(seriesRadio);
    wiring->addWidget(parallelRadio);
    wiring->addWidget(coil.oneCoil);
    wiring->addWidget(perCoilLabel);
    panel->addLayout(wiring);
    panel->addWidget(buildCoilValuesRow());
    coil.warning = new QLabel;
    coil.warning->setObjectName(QStringLiteral("coilWarning"));
    // Plain text keeps the line breaks that updatePerCoilLine puts between warnings; as rich text
    // they would collapse into spaces.
    coil.warning->setTextFormat(Qt::PlainText);
    coil.warning->setWordWrap(true);
    coil.warning->setProperty("role", QStringLiteral("warning"));
    coil.warning->setVisible(false);
    panel->addWidget(coil.warning);
    // Hidden explicitly, so showing the form does not reveal the panel; this matches SVC being
    // checked at the start.
    wiringPanel->setVisible(false);

    row->addWidget(svcRadio);
    row->addWidget(dvcRadio);
    row->addWidget(wiringPanel);
    row->addStretch();
    return group;
}

// One coil's Re, Le and BL as a datasheet of a dual-coil driver gives them; the fields above
// stay the driver's figures with its coils wired as chosen, and are filled from these when left
// empty.
QWidget *DatasheetEntryWidget::buildCoilValuesRow()
{
    // The upper limit comes from the record member itself, so a box cannot accept more than
    // paramcheck allows for that value.
    const auto mkCoilSpin = [](const char *name, double DriverRecord::*member, int decimals,
                               const char *suffix, const char *tip) {
        auto *box = new NoScrollSpinBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(0, paramcheck::shownMaximum(member));
        box->setDecimals(decimals);
        box->setSuffix(tr8(suffix));
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Shown in place of the minimum, 0: a coil value of zero reads as "not given".
        box->setSpecialValueText(QStringLiteral("—"));
        box->setToolTip(tr8(tip));
        return box;
    };
    coil.re = mkCoilSpin("coilRe", &DriverRecord::Re_coil, 3, " Ω", "DC resistance of one coil");
    coil.le = mkCoilSpin("coilLe", &DriverRecord::Le_coil, 3, " mH", "Inductance of one coil");
    coil.bl =
        mkCoilSpin("coilBL", &DriverRecord::BL_coil, 3, " T·m", "Force factor of one coil alone");
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(mkFormLabel("Per coil:  Rₑ"));
    layout->addWidget(coil.re);
    layout->addWidget(mkFormLabel("Le"));
    layout->addWidget(coil.le);
    layout->addWidget(mkFormLabel("BL"));
    layout->addWidget(coil.bl);
    layout->addStretch();
    return row;
}

void DatasheetEntryWidget::updatePerCoilLine(const datasheetsuggest::Values &v)
{
    // The driver's figures against one coil's values, as the wiring chosen says they relate.
    const QStringList warnings = coilwiring::warnings(collectRecord());
    // Set before the early return below, so the warnings stay current even when the per-coil line
    // shows only a dash. Two warnings give two lines, each starting with its own sign.
    coil.warning->setText(warnings.isEmpty()
                              ? QString()
                              : QStringLiteral("⚠ ") + warnings.join(QStringLiteral("\n⚠ ")));
    coil.warning->setVisible(!warnings.isEmpty());

    // This is the resistance suggest() derives from other parameters, not the content of the Re
    // box. Without it, or with SVC chosen, the line goes back to the dash.
    const auto re = datasheetsuggest::suggest(Kind::Re, v);
    if (!re.available || !dvcRadio->isChecked()) {
        perCoilLabel->setText(QStringLiteral("Per-coil Rvc: —"));
        return;
    }
    // The factor is the wired resistance in units of one coil. By the radio captions, 6.4 Ω gives
    // 3.2 Ω per coil in series, 12.8 Ω in parallel and 6.4 Ω with one coil driven.
    const double rvc = re.value / coilwiring::factors(chosenWiring()).re;
    perCoilLabel->setText(QStringLiteral("Per-coil Rvc: %1 Ω").arg(QString::number(rvc, 'f', 3)));
}

int DatasheetEntryWidget::chosenWiring() const
{
    // Series is the fallback when neither other radio is checked. SVC is not considered here, so a
    // caller that cares must test dvcRadio itself, as updatePerCoilLine does.
    if (parallelRadio->isChecked())
        return coilwiring::Parallel;
    return coil.oneCoil->isChecked() ? coilwiring::OneCoil : coilwiring::Series;
}
