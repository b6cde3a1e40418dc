#include "screens/datasheetentrywidget.h"

#include "driver/driverrecord.h"
#include "driver/paramcheck.h"
#include "screens/datasheetentrywidget_p.h"
#include "widgets/numericinputs.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using datasheetsuggest::Kind;

namespace {

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

// The range is the one every importer checks too (paramcheck), in the unit the spin shows.
NoScrollSpinBox *mkSpin(const char *name, double DriverRecord::*field, int decimals, double step,
                        const char *suffix)
{
    auto *box = new NoScrollSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, paramcheck::shownMaximum(field));
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setSuffix(tr8(suffix));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setSpecialValueText(QStringLiteral("—"));
    return box;
}

QLabel *mkFormLabel(const char *text)
{
    auto *label = new QLabel(tr8(text));
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

QLabel *mkNote(const char *text)
{
    auto *note = new QLabel(tr8(text));
    note->setWordWrap(true);
    note->setProperty("role", QStringLiteral("note"));
    return note;
}

QWidget *mkFieldRow(QWidget *box, QPushButton *button, QLabel *formula)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(box);
    layout->addWidget(button);
    layout->addWidget(formula);
    layout->addStretch();
    return row;
}

QWidget *mkFieldRow2(QWidget *box, QPushButton *button, QLabel *formula, QPushButton *splButton,
                     QLabel *splFormula)
{
    QWidget *row = mkFieldRow(box, button, formula);
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    layout->insertWidget(3, splButton);
    layout->insertWidget(4, splFormula);
    return row;
}

QFormLayout *mkForm(QGroupBox *group)
{
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(8);
    return form;
}

QRadioButton *mkRadio(const char *text, bool checked)
{
    auto *radio = new QRadioButton(tr8(text));
    radio->setChecked(checked);
    radio->setProperty("role", QStringLiteral("segment"));
    return radio;
}

// An action-row button: "primary" (with a tone, or none) or "plain".
QPushButton *mkActionButton(const char *text, const char *role, const char *tone = nullptr)
{
    auto *button = new QPushButton(tr8(text));
    button->setProperty("role", QString::fromLatin1(role));
    button->setProperty("size", QStringLiteral("large"));
    if (tone)
        button->setProperty("tone", QString::fromLatin1(tone));
    return button;
}

// The key to the value colours, in the theme's colours of the moment.
QString legendText()
{
    const Theme *t = Theme::instance();
    return QStringLiteral("<span style='color:%1;'>●</span> calculated / accepted "
                          "suggestion&nbsp;&nbsp;&nbsp;<span style='color:%2;'>●</span> "
                          "user-entered")
        .arg(t->statusInfo().name(), t->statusOk().name());
}

} // namespace

void DatasheetEntryWidget::buildUi()
{
    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setSpacing(10);
    page->setContentsMargins(16, 16, 16, 16);

    auto *title = new QLabel(tr8("New Entry – T/S Parameters from Datasheet"));
    title->setProperty("role", QStringLiteral("title"));
    auto *intro = new QLabel(tr8(
        "Enter Thiele/Small parameters as listed in the manufacturer datasheet. Where a value can "
        "be cross-computed from other fields, a button appears inline — click it to apply the "
        "calculated value. Use <b>Integrity Check</b> to verify all values are self-consistent "
        "before saving."));
    intro->setWordWrap(true);
    intro->setProperty("role", QStringLiteral("intro"));
    auto *legend = new QLabel(legendText());
    legend->setObjectName(QStringLiteral("legend"));
    connect(Theme::instance(), &Theme::themeChanged, legend,
            [legend] { legend->setText(legendText()); });
    legend->setToolTip(QStringLiteral("Coloured values: blue = applied from a suggest button, "
                                      "green = typed in by hand."));
    legend->setProperty("role", QStringLiteral("small"));
    page->addWidget(title);
    page->addWidget(intro);
    page->addWidget(legend);

    createSuggestButtons();
    page->addWidget(buildIdentificationGroup());
    page->addWidget(buildElectricalGroup());
    page->addWidget(buildVoiceCoilGroup());
    page->addWidget(buildResonanceGroup());
    page->addWidget(buildMechanicalGroup());
    page->addWidget(buildForceGroup());
    page->addWidget(buildGeometryGroup());
    page->addWidget(buildSensitivityGroup());
    page->addWidget(buildLinearGroup());
    page->addWidget(buildLargeSignalGroup());

    auto *notesGroup = new QGroupBox(QStringLiteral("Notes"));
    auto *notesLayout = new QVBoxLayout(notesGroup);
    notesEdit = new QPlainTextEdit;
    notesEdit->setObjectName(QStringLiteral("notes"));
    notesEdit->setFixedHeight(80);
    notesEdit->setPlaceholderText(
        tr8("Datasheet URL, revision, date of issue, any known anomalies…"));
    notesLayout->addWidget(notesEdit);
    page->addWidget(notesGroup);

    page->addLayout(buildButtonRow());
    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("status"));
    statusLabel->setProperty("emphasis", true);
    statusLabel->setWordWrap(true);
    // The status repeats the make and model as typed; never interpret them as markup.
    statusLabel->setTextFormat(Qt::PlainText);
    page->addWidget(statusLabel);
    page->addWidget(buildResultsGroup());
    page->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

void DatasheetEntryWidget::createSuggestButtons()
{
    for (int i = 0; i < datasheetsuggest::KindCount; ++i) {
        const auto kind = Kind(i);
        const auto &info = datasheetentry::suggestInfo(kind);
        auto *button = new QPushButton(QStringLiteral("—"));
        button->setObjectName(QStringLiteral("suggest%1").arg(i));
        button->setEnabled(false);
        button->setMinimumWidth(80);
        // Suggestions that start from the sensitivity wear the info colour.
        button->setProperty("role", QStringLiteral("suggest"));
        auto *formula = new QLabel(tr8(info.formula));
        formula->setProperty("role", QStringLiteral("formula"));
        if (info.fromSpl) {
            button->setProperty("source", QStringLiteral("spl"));
            formula->setProperty("source", QStringLiteral("spl"));
        }
        suggestButtons[i] = button;
        formulaLabels[i] = formula;
    }
}

QWidget *DatasheetEntryWidget::fieldRow(NoScrollSpinBox *box, Kind kind)
{
    return mkFieldRow(box, suggestButtons[int(kind)], formulaLabels[int(kind)]);
}

QWidget *DatasheetEntryWidget::fieldRow2(NoScrollSpinBox *box, Kind kind, Kind splKind)
{
    return mkFieldRow2(box, suggestButtons[int(kind)], formulaLabels[int(kind)],
                       suggestButtons[int(splKind)], formulaLabels[int(splKind)]);
}

QWidget *DatasheetEntryWidget::buildIdentificationGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Driver Identification"));
    QFormLayout *form = mkForm(group);
    makeEdit = new QLineEdit;
    makeEdit->setObjectName(QStringLiteral("make"));
    modelEdit = new QLineEdit;
    modelEdit->setObjectName(QStringLiteral("model"));
    dateEdit = new QDateEdit(QDate::currentDate());
    dateEdit->setObjectName(QStringLiteral("date"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    sourceEdit = new QLineEdit;
    sourceEdit->setObjectName(QStringLiteral("source"));
    sourceEdit->setPlaceholderText(
        QStringLiteral("e.g. manufacturer datasheet rev 1.2, or your name"));
    form->addRow(mkFormLabel("Manufacturer / Make:"), makeEdit);
    form->addRow(mkFormLabel("Model:"), modelEdit);
    form->addRow(mkFormLabel("Date entered:"), dateEdit);
    form->addRow(mkFormLabel("Source:"), sourceEdit);
    return group;
}

QWidget *DatasheetEntryWidget::buildElectricalGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Electrical Parameters"));
    QFormLayout *form = mkForm(group);
    reSpin = mkSpin("Re", &DriverRecord::Re, 3, 0.01, " Ω");
    leSpin = mkSpin("Le", &DriverRecord::Le, 3, 0.01, " mH");
    form->addRow(mkFormLabel("Rₑ – DC resistance:"), fieldRow(reSpin, Kind::Re));
    form->addRow(mkFormLabel("Lₑ – voice-coil inductance:"), leSpin);
    return group;
}

QWidget *DatasheetEntryWidget::buildVoiceCoilGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto *row = new QHBoxLayout(group);
    row->setSpacing(6);
    svcRadio = mkRadio("SVC – Single Voice Coil", true);
    dvcRadio = mkRadio("DVC – Dual Voice Coil", false);
    auto *coils = new QButtonGroup(group);
    coils->addButton(svcRadio);
    coils->addButton(dvcRadio);

    wiringPanel = new QWidget;
    auto *wiring = new QHBoxLayout(wiringPanel);
    wiring->setContentsMargins(18, 0, 0, 0);
    wiring->setSpacing(4);
    seriesRadio = mkRadio("Series   (Reff = 2·Rvc)", true);
    parallelRadio = mkRadio("Parallel  (Reff = Rvc/2)", false);
    auto *wirings = new QButtonGroup(group);
    wirings->addButton(seriesRadio);
    wirings->addButton(parallelRadio);
    perCoilLabel = new QLabel(QStringLiteral("Per-coil Rvc: —"));
    perCoilLabel->setObjectName(QStringLiteral("perCoil"));
    perCoilLabel->setProperty("role", QStringLiteral("muted"));
    wiring->addWidget(seriesRadio);
    wiring->addWidget(parallelRadio);
    wiring->addWidget(perCoilLabel);
    wiringPanel->setVisible(false);

    row->addWidget(svcRadio);
    row->addWidget(dvcRadio);
    row->addWidget(wiringPanel);
    row->addStretch();
    return group;
}

QWidget *DatasheetEntryWidget::buildResonanceGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Resonance && Q-factors"));
    QFormLayout *form = mkForm(group);
    fsSpin = mkSpin("fs", &DriverRecord::fs, 2, 0.1, " Hz");
    qmsSpin = mkSpin("Qms", &DriverRecord::Qms, 3, 0.01, "");
    qesSpin = mkSpin("Qes", &DriverRecord::Qes, 3, 0.01, "");
    qtsSpin = mkSpin("Qts", &DriverRecord::Qts, 3, 0.01, "");
    form->addRow(mkFormLabel("fₛ  – free-air resonance:"), fsSpin);
    form->addRow(mkFormLabel("Qms – mechanical Q-factor:"), fieldRow(qmsSpin, Kind::Qms));
    form->addRow(mkFormLabel("Qes – electrical Q-factor:"),
                 fieldRow2(qesSpin, Kind::Qes, Kind::QesFromSpl));
    form->addRow(mkFormLabel("Qts – total Q-factor:"), fieldRow(qtsSpin, Kind::Qts));
    return group;
}

QWidget *DatasheetEntryWidget::buildMechanicalGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Mechanical Parameters"));
    QFormLayout *form = mkForm(group);
    mmsSpin = mkSpin("mms", &DriverRecord::mms, 3, 0.1, " g");
    cmsSpin = mkSpin("Cms", &DriverRecord::Cms, 3, 0.1, " mm/N");
    rmsSpin = mkSpin("Rms", &DriverRecord::Rms, 4, 0.0001, " kg/s");
    form->addRow(mkFormLabel("mms – moving mass (incl. air):"), fieldRow(mmsSpin, Kind::Mms));
    form->addRow(mkFormLabel("Cms – suspension compliance:"), fieldRow(cmsSpin, Kind::Cms));
    form->addRow(mkFormLabel("Rms – mechanical resistance:"), fieldRow(rmsSpin, Kind::Rms));
    return group;
}

QWidget *DatasheetEntryWidget::buildForceGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Force Factor"));
    QFormLayout *form = mkForm(group);
    blSpin = mkSpin("BL", &DriverRecord::BL, 3, 0.01, " Tm");
    form->addRow(mkFormLabel("BL – force factor:"), fieldRow2(blSpin, Kind::BL, Kind::BLFromSpl));
    return group;
}

QWidget *DatasheetEntryWidget::buildGeometryGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Geometry && Equivalent Volume"));
    QFormLayout *form = mkForm(group);
    ddSpin = mkSpin("Dd", &DriverRecord::Dd, 1, 0.5, " mm");
    sdSpin = mkSpin("Sd", &DriverRecord::Sd, 2, 0.5, " cm²");
    vasSpin = mkSpin("Vas", &DriverRecord::Vas, 3, 0.001, " L");
    form->addRow(mkFormLabel("Dᵈ – effective piston diameter:"), fieldRow(ddSpin, Kind::Dd));
    form->addRow(mkFormLabel("Sᵈ – effective piston area:"), fieldRow(sdSpin, Kind::Sd));
    form->addRow(mkFormLabel("Vas – equivalent air volume:"),
                 fieldRow2(vasSpin, Kind::Vas, Kind::VasFromSpl));
    form->addRow(mkNote("Enter either Dᵈ or Sᵈ — the other is computed automatically."));
    return group;
}

QWidget *DatasheetEntryWidget::buildSensitivityGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Sensitivity"));
    QFormLayout *form = mkForm(group);
    splSpin = mkSpin("spl", &DriverRecord::spl, 1, 0.1, " dB");
    form->addRow(mkFormLabel("SPL – reference sensitivity:"), fieldRow(splSpin, Kind::Spl));
    form->addRow(mkNote("1W / 1m  (half-space, ρ=1.2 kg/m³, c=343 m/s). Enter from datasheet or "
                        "click ← to compute. Blue buttons on Qes, Vas and BL derive those values "
                        "from this SPL."));
    return group;
}

QWidget *DatasheetEntryWidget::buildLinearGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Additional Linear Parameters"));
    QFormLayout *form = mkForm(group);
    znomSpin = mkSpin("Znom", &DriverRecord::Znom, 1, 0.5, " Ω");
    fleSpin = mkSpin("fLe", &DriverRecord::fLe, 1, 10, " Hz");
    kleSpin = mkSpin("KLe", &DriverRecord::KLe, 5, 0.0001, " H·s^(1-n)");
    form->addRow(mkFormLabel("Znom – nominal impedance:"), znomSpin);
    form->addRow(mkFormLabel("fLe  – Le measurement frequency:"), fleSpin);
    form->addRow(mkFormLabel("KLe  – semi-inductance coeff.:"), kleSpin);
    return group;
}

QWidget *DatasheetEntryWidget::buildLargeSignalGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Large Signal Parameters"));
    QFormLayout *form = mkForm(group);
    xmaxSpin = mkSpin("Xmax", &DriverRecord::Xmax, 2, 0.1, " mm");
    xlimSpin = mkSpin("Xlim", &DriverRecord::Xlim, 2, 0.1, " mm");
    peSpin = mkSpin("Pe", &DriverRecord::Pe, 1, 1, " W");
    hgSpin = mkSpin("Hg", &DriverRecord::Hg, 2, 0.1, " mm");
    vdLabel = new QLabel;
    vdLabel->setObjectName(QStringLiteral("vd"));
    vdLabel->setTextFormat(Qt::RichText);
    vdLabel->setProperty("role", QStringLiteral("formula"));
    form->addRow(mkFormLabel("Xmax – peak linear excursion:"), xmaxSpin);
    form->addRow(mkFormLabel("Xlim – mechanical travel limit:"), xlimSpin);
    form->addRow(mkFormLabel("Pₑ   – rated continuous power:"), peSpin);
    form->addRow(mkFormLabel("Hg   – magnetic gap height:"), hgSpin);
    form->addRow(mkFormLabel("Vd  – peak volume displacement (auto):"), vdLabel);
    return group;
}

QHBoxLayout *DatasheetEntryWidget::buildButtonRow()
{
    integrityButton = mkActionButton("  Integrity Check  ", "primary");
    integrityButton->setObjectName(QStringLiteral("integrityCheck"));
    saveButton = mkActionButton("  Save to Database  ", "primary", "ok");
    saveButton->setObjectName(QStringLiteral("save"));
    saveAsNewButton = mkActionButton("  Save as New  ", "primary", "info");
    saveAsNewButton->setObjectName(QStringLiteral("saveAsNew"));
    saveAsNewButton->setVisible(false);
    clearButton = mkActionButton("Clear", "plain");
    clearButton->setObjectName(QStringLiteral("clear"));

    auto *row = new QHBoxLayout;
    row->addWidget(integrityButton);
    row->addWidget(saveButton);
    row->addWidget(saveAsNewButton);
    row->addWidget(clearButton);
    row->addStretch();
    return row;
}

QWidget *DatasheetEntryWidget::buildResultsGroup()
{
    resultsGroup = new QGroupBox(QStringLiteral("Integrity Check Results"));
    resultsGroup->setObjectName(QStringLiteral("integrityResults"));
    auto *layout = new QVBoxLayout(resultsGroup);
    resultsLabel = new QLabel;
    resultsLabel->setObjectName(QStringLiteral("integrityHtml"));
    resultsLabel->setWordWrap(true);
    resultsLabel->setTextFormat(Qt::RichText);
    resultsLabel->setProperty("role", QStringLiteral("report"));
    layout->addWidget(resultsLabel);
    resultsGroup->setVisible(false);
    return resultsGroup;
}
