/*
 * Builds the dialog's widgets and wires their signals to its slots. buildUi lays out the whole
 * window and calls one builder per group, each of which stores its widgets in members that the
 * rest of the class reads later, so it has to run before anything touches those pointers. Input
 * fields report to onInputsChanged and model or range fields to onModelsChanged, which keeps the
 * two kinds of change apart. Object names matter as well: the result labels are found again by
 * name when values are shown.
 */
#include "screens/impedancefitdialog.h"

#include "screens/impedancefitplot.h"
#include "widgets/numericinputs.h"
#include "widgets/screenfit.h"
#include "widgets/stylerole.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Makes 0 mean not entered: Qt shows the special text whenever the value equals the minimum, which
// is 0 here. A caller can replace the dash with a text that tells what 0 stands for, as the fit
// range does. The maxima passed in are whole numbers, so setting the range before the decimals
// rounds nothing away.
NoScrollSpinBox *mkSpin(double max, int decimals, double step, const QString &suffix,
                        QWidget *parent)
{
    auto *spin = new NoScrollSpinBox(parent);
    spin->setRange(0, max);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    spin->setSpecialValueText(QStringLiteral("—"));
    return spin;
}

QLabel *mkFormLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    return label;
}

// A read-only path with its "Browse…" button, and in front of it the field for the curve's
// mass or volume when it has one.
QWidget *mkFileRow(QLineEdit *&edit, QPushButton *&button, const QString &name, QWidget *parent,
                   QWidget *lead = nullptr)
{
    // edit and button are handed back through references: the caller keeps the edit as a member
    // and needs the button only to connect it. The row widget owns both.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding lead to the layout also moves it from its former parent to this row.
    if (lead)
        layout->addWidget(lead);
    edit = new QLineEdit(row);
    edit->setObjectName(name);
    // Read-only stops typing but not setText, so code can still fill in the path.
    edit->setReadOnly(true);
    edit->setPlaceholderText(QStringLiteral("\"frequency |Z| [phase]\" text export…"));
    button = new QPushButton(QStringLiteral("Browse…"), row);
    // The button's name derives from the edit's: zfitFreePath gives zfitFreePathBrowse.
    button->setObjectName(name + QStringLiteral("Browse"));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

// A label that shows text as typed: file names and header values come from outside.
QLabel *mkPlainLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // By default QLabel guesses the format, and a header value that looks like HTML would be
    // rendered instead of shown.
    label->setTextFormat(Qt::PlainText);
    stylerole::setRole(label, "muted");
    return label;
}

} // namespace

// Fills a scrolling body from top to bottom and sets the two buttons below it, outside the scroll
// area. Widgets created with the dialog as parent move to the body when they are added to its
// layout.
void ImpedanceFitDialog::buildUi()
{
    setWindowTitle(QStringLiteral("From Impedance Curve"));
    // Everything but the buttons scrolls, so that they stay on a small screen.
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *title =
        new QLabel(QStringLiteral("From Impedance Curve – Fitted Thiele/Small Parameters"), this);
    stylerole::setRole(title, "title");
    auto *intro = new QLabel(
        QStringLiteral("Pick the impedance sweeps your measurement program exported as text: "
                       "free air, and for Vas one or two with a mass on the cone or one in a "
                       "closed test box. All are fitted together as one driver. Add the cone "
                       "size, then press Fit."),
        this);
    intro->setWordWrap(true);
    stylerole::setRole(intro, "muted");
    layout->addWidget(title);
    layout->addWidget(intro);
    layout->addWidget(buildInputGroup());
    layout->addWidget(buildModelGroup());

    plotView = new ImpedanceFitPlot(this);
    plotView->setObjectName(QStringLiteral("zfitPlot"));
    // The plot alone has a stretch factor, so it takes the height left over when the window grows.
    layout->addWidget(plotView, 1);
    layout->addWidget(buildResultsGroup());

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("zfitStatus"));
    statusLabel->setWordWrap(true);
    statusLabel->setTextFormat(Qt::PlainText); // messages quote file contents
    layout->addWidget(statusLabel);

    auto *buttons = new QHBoxLayout;
    useButton = new QPushButton(QStringLiteral("  Use these values  "), this);
    useButton->setObjectName(QStringLiteral("zfitUse"));
    // Starts disabled, as no fit has produced a record yet.
    useButton->setEnabled(false);
    stylerole::setRole(useButton, "primary");
    stylerole::set(useButton, "tone", QStringLiteral("ok"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    stylerole::setRole(close, "plain");
    buttons->addWidget(useButton);
    buttons->addWidget(close);
    buttons->addStretch();
    auto *scroll = new QScrollArea(this);
    // Lets the body follow the width of the scroll area. Without it the body would keep its own
    // size, and the wrapped texts would not adapt to the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar the content has to fit the width, which is why the long labels wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the body. Qt wants the body's layout in place before this
    // call, or the body may not show.
    scroll->setWidget(body);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(16, 16, 16, 16);
    // The stretch gives all spare height to the scroll area, so the button row keeps its natural
    // height at the bottom.
    outer->addWidget(scroll, 1);
    outer->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    screenfit::resizeToScreen(this, QSize(960, 900));
}

// Adds one row for a mass or box curve, holding value, path, Browse button and magnitude choice,
// and stores the widgets in seconds[which]. The parent must already have a QFormLayout, as the row
// is appended to that layout.
void ImpedanceFitDialog::addSecondRow(SecondCurve which, const QString &label,
                                      const QString &suffix, QWidget *parent)
{
    // Indexed by SecondCurve, so the order must follow Mass1, Mass2, Box; a new curve needs its
    // name here too.
    static const char *const names[] = {"zfitMass1", "zfitMass2", "zfitBox"};
    const QString name = QLatin1String(names[which]);
    SecondRow &row = seconds[which];
    // The limit is in the unit of the row: 10000 litres for the box, 5000 grams for a mass.
    row.value = mkSpin(which == Box ? 10000 : 5000, 2, 0.5, suffix, parent);
    row.value->setObjectName(name);
    QPushButton *browseButton = nullptr;
    // The cast is unchecked, so any other kind of layout on the parent would be undefined
    // behaviour.
    auto *form = static_cast<QFormLayout *>(parent->layout());
    QWidget *fileRow =
        mkFileRow(row.path, browseButton, name + QStringLiteral("Path"), parent, row.value);
    // Slot 0 belongs to the free-air curve, hence the offset of one: Box, with value 2, uses slot
    // 3.
    fileRow->layout()->addWidget(
        buildMagnitudeChoice(1 + which, name + QStringLiteral("Magnitude"), row.magnitude, parent));
    form->addRow(mkFormLabel(label, parent), fileRow);
    // Captures the index and looks the edit up on each click, so the lambda holds no reference to
    // the local row.
    connect(browseButton, &QPushButton::clicked, this,
            [this, which] { browse(seconds[which].path); });
    connect(row.value, &QDoubleSpinBox::valueChanged, this, &ImpedanceFitDialog::onInputsChanged);
}

// Builds the form for the curves, the fallback method, the cone size and the DC resistance. The
// layout is attached to the group first because addSecondRow fetches it from there.
QGroupBox *ImpedanceFitDialog::buildInputGroup()
{
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    auto *group = new QGroupBox(QStringLiteral("Curves && Driver"), this);
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(8);

    QPushButton *freeBrowse = nullptr;
    QWidget *freeRow = mkFileRow(freePath, freeBrowse, QStringLiteral("zfitFreePath"), group);
    freeRow->layout()->addWidget(
        buildMagnitudeChoice(0, QStringLiteral("zfitFreeMagnitude"), freeMagnitude, group));
    form->addRow(mkFormLabel(QStringLiteral("Free-air curve:"), group), freeRow);
    addSecondRow(Mass1, QStringLiteral("Δm₁ – added mass, curve:"), QStringLiteral(" g"), group);
    addSecondRow(Mass2, QStringLiteral("Δm₂ – second mass (optional):"), QStringLiteral(" g"),
                 group);
    addSecondRow(Box, QStringLiteral("Vb – test box (optional):"), QStringLiteral(" L"), group);

    methodCombo = new QComboBox(group);
    methodCombo->setObjectName(QStringLiteral("zfitMethod"));
    // Each entry carries its enum value as item data, so the method can be read from the data and
    // does not depend on the order or wording of the entries.
    methodCombo->addItem(QStringLiteral("None – electrical values only"),
                         int(impedancerecord::VasMethod::None));
    methodCombo->addItem(QStringLiteral("Typed Vas"), int(impedancerecord::VasMethod::TypedVas));
    methodCombo->addItem(QStringLiteral("Typed Mms"), int(impedancerecord::VasMethod::TypedMms));
    form->addRow(mkFormLabel(QStringLiteral("Without second curves:"), group), methodCombo);
    // Label and suffix start empty because the first entry, None, asks for no typed value.
    methodValueLabel = mkFormLabel(QString(), group);
    methodValue = mkSpin(100000, 2, 0.5, QString(), group);
    methodValue->setObjectName(QStringLiteral("zfitMethodValue"));
    form->addRow(methodValueLabel, methodValue);

    sdSpin = mkSpin(5000, 2, 0.5, QStringLiteral(" cm²"), group);
    sdSpin->setObjectName(QStringLiteral("zfitSd"));
    ddSpin = mkSpin(800, 1, 0.5, QStringLiteral(" mm"), group);
    ddSpin->setObjectName(QStringLiteral("zfitDd"));
    reSpin = mkSpin(200, 3, 0.01, QStringLiteral(" Ω"), group);
    reSpin->setObjectName(QStringLiteral("zfitRe"));
    form->addRow(mkFormLabel(QStringLiteral("Sd – effective piston area:"), group), sdSpin);
    form->addRow(mkFormLabel(QStringLiteral("Dd – or piston diameter:"), group), ddSpin);
    form->addRow(mkFormLabel(QStringLiteral("Rₑ – DC resistance (optional):"), group), reSpin);

    fitButton = new QPushButton(QStringLiteral("  Fit  "), group);
    fitButton->setObjectName(QStringLiteral("zfitRun"));
    stylerole::setRole(fitButton, "primary");
    form->addRow(QString(), fitButton);

    connect(freeBrowse, &QPushButton::clicked, this, [this] { browse(freePath); });
    // Connected only after the entries are in and the value widgets exist. Adding the first entry
    // moves the index from -1 to 0 and emits the signal, which would otherwise call
    // onMethodChanged while methodValue is still null.
    connect(methodCombo, &QComboBox::currentIndexChanged, this,
            &ImpedanceFitDialog::onMethodChanged);
    for (NoScrollSpinBox *spin : {methodValue, sdSpin, ddSpin, reSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &ImpedanceFitDialog::onInputsChanged);
    connect(fitButton, &QPushButton::clicked, this, &ImpedanceFitDialog::onFit);
    return group;
}

// Builds the choices that steer the fit without changing the measured data. In each of them the
// initial setting leaves the decision to the fit.
QGroupBox *ImpedanceFitDialog::buildModelGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Models && Fit Range"), this);
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    coilCombo = new QComboBox(group);
    coilCombo->setObjectName(QStringLiteral("zfitCoil"));
    // -1 marks the automatic choice, next to entries that carry a coilmodel::Kind as an integer.
    // Creep has its own Auto value and needs no such marker.
    coilCombo->addItem(QStringLiteral("Chosen by BIC"), -1);
    for (coilmodel::Kind k : {coilmodel::Kind::Le, coilmodel::Kind::Semi, coilmodel::Kind::LR2,
                              coilmodel::Kind::LR2Semi})
        coilCombo->addItem(jointfit::coilName(k), int(k));
    creepCombo = new QComboBox(group);
    creepCombo->setObjectName(QStringLiteral("zfitCreep"));
    creepCombo->addItem(QStringLiteral("Chosen by BIC"), int(jointfit::Creep::Auto));
    creepCombo->addItem(QStringLiteral("Plain spring"), int(jointfit::Creep::Off));
    creepCombo->addItem(QStringLiteral("Logarithmic creep"), int(jointfit::Creep::Log));
    fMinSpin = mkSpin(100000, 1, 1, QStringLiteral(" Hz"), group);
    fMinSpin->setObjectName(QStringLiteral("zfitFMin"));
    // Replaces the dash from mkSpin, since an untouched 0 here means that the range starts at the
    // first point.
    fMinSpin->setSpecialValueText(QStringLiteral("first point"));
    fMaxSpin = mkSpin(100000, 1, 10, QStringLiteral(" Hz"), group);
    fMaxSpin->setObjectName(QStringLiteral("zfitFMax"));
    fMaxSpin->setSpecialValueText(QStringLiteral("10·fₛ or the coil"));
    auto *range = new QWidget(group);
    auto *rangeLayout = new QHBoxLayout(range);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    rangeLayout->addWidget(fMinSpin, 1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("to"), range));
    // The upper limit gets twice the share of spare width, as its special text is the longer one.
    rangeLayout->addWidget(fMaxSpin, 2);
    form->addRow(mkFormLabel(QStringLiteral("Voice-coil model:"), group), coilCombo);
    form->addRow(mkFormLabel(QStringLiteral("Suspension:"), group), creepCombo);
    form->addRow(mkFormLabel(QStringLiteral("Fit range:"), group), range);

    // Connected after the entries are added, so filling the combo boxes does not count as a change
    // of model.
    for (QComboBox *combo : {coilCombo, creepCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, &ImpedanceFitDialog::onModelsChanged);
    for (NoScrollSpinBox *spin : {fMinSpin, fMaxSpin}) {
        spin->setKeyboardTracking(false); // refit once the value is entered, not per digit
        connect(spin, &QDoubleSpinBox::valueChanged, this, &ImpedanceFitDialog::onModelsChanged);
    }
    return group;
}

// Creates the value grid and, below it, the texts that showResults fills. resultsGrid must be set
// before the loop, because addResultRow appends to it.
QGroupBox *ImpedanceFitDialog::buildResultsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Fitted Parameters"), this);
    auto *column = new QVBoxLayout(group);
    resultsGrid = new QGridLayout;
    column->addLayout(resultsGrid);
    resultsGrid->setHorizontalSpacing(16);
    resultsGrid->setVerticalSpacing(3);
    // The keys tie these rows to the calls in showResults, so a key changed in one place must be
    // changed in the other, or its label keeps the dash.
    const struct
    {
        const char *key, *symbol, *name, *unit;
    } rows[] = {
        {"Re", "Rₑ", "DC resistance", "Ω"},
        {"fs", "fₛ", "Free-air resonance", "Hz"},
        {"Qms", "Qms", "Mechanical Q", "–"},
        {"Qes", "Qes", "Electrical Q", "–"},
        {"Qts", "Qts", "Total Q", "–"},
        {"Le", "Lₑ", "Voice-coil inductance", "mH"},
        {"K", "KLe", "Semi-inductance", "H·s^(1-n)"},
        {"n", "n", "Semi-inductance exponent", "–"},
        {"L2", "L₂", "Eddy-current inductance", "mH"},
        {"R2", "R₂", "Its loss resistance", "Ω"},
        {"creep", "λ", "Creep (log compliance)", "–"},
        {"Vas", "Vas", "Equivalent air volume", "litres"},
        {"mms", "mms", "Moving mass incl. air", "g"},
        {"BL", "BL", "Force factor", "Tm"},
        {"Cms", "Cms", "Compliance at fₛ", "mm/N"},
        {"Rms", "Rms", "Mechanical resistance at fₛ", "kg/s"},
    };
    // Symbols, names and units hold characters such as ₑ, λ and Ω and are decoded as UTF-8; the
    // keys are plain ASCII, for which Latin-1 is enough.
    for (const auto &r : rows)
        addResultRow(QLatin1String(r.key), QString::fromUtf8(r.symbol), QString::fromUtf8(r.name),
                     QString::fromUtf8(r.unit));
    residualLabel = mkPlainLabel(QStringLiteral("zfitResidual"), group);
    // The same text residualText returns for a failed fit, so the label reads alike before and
    // after one.
    residualLabel->setText(QStringLiteral("Residual: –"));
    modelsLabel = mkPlainLabel(QStringLiteral("zfitModels"), group);
    massCheckLabel = mkPlainLabel(QStringLiteral("zfitMassCheck"), group);
    headerLabel = mkPlainLabel(QStringLiteral("zfitHeader"), group);
    // Hidden until there is text to show; showResults turns it visible.
    headerLabel->hide();
    readingLabel = mkPlainLabel(QStringLiteral("zfitReading"), group);
    readingLabel->hide();
    // The texts wrap below the grid, where their height does not squeeze its columns.
    for (QLabel *label : {modelsLabel, residualLabel, massCheckLabel, headerLabel, readingLabel})
        column->addWidget(label);
    // Only the name column stretches, so the values and units stay together at the right edge.
    resultsGrid->setColumnStretch(1, 2);
    return group;
}

// Appends one row of symbol, name, value and unit, with a dash as the value until setValue
// replaces it.
void ImpedanceFitDialog::addResultRow(const QString &key, const QString &symbol,
                                      const QString &name, const QString &unit)
{
    // An empty QGridLayout already counts one row, so the first entry lands in row 1 and row 0
    // stays empty.
    const int row = resultsGrid->rowCount();
    // The bold tags work because this label keeps QLabel's automatic format; the symbols come from
    // the fixed table, not from a file.
    auto *sym = new QLabel(QStringLiteral("<b>%1</b>").arg(symbol), this);
    auto *nameLabel = new QLabel(name, this);
    stylerole::setRole(nameLabel, "muted");
    auto *value = new QLabel(QStringLiteral("–"), this);
    // setValue searches for this name from the dialog downwards. The search is recursive, so it
    // finds the label although the grid moves it into the group box.
    value->setObjectName(QStringLiteral("zfitValue_") + key);
    stylerole::setRole(value, "value");
    auto *unitLabel = new QLabel(unit, this);
    stylerole::setRole(unitLabel, "unit");
    resultsGrid->addWidget(sym, row, 0);
    resultsGrid->addWidget(nameLabel, row, 1);
    resultsGrid->addWidget(value, row, 2, Qt::AlignRight);
    resultsGrid->addWidget(unitLabel, row, 3);
}
