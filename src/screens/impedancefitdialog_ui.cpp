/*
 * Builds the widget tree of a dialog that takes an impedance sweep and shows the driver parameters
 * fitted to it. buildUi stacks the input group, the plot, the results group and a status line
 * inside a scroll area and puts the closing buttons below it. The input group connects its widgets
 * to onMethodChanged, onInputsChanged, onFit and browse, which carry the behaviour. Widgets needed
 * after construction are stored in members, and many also get a "zfit…" object name to be found
 * by. The result values are reachable through their object names, so those names must stay stable.
 */
#include "screens/impedancefitdialog.h"

#include "screens/impedancefitplot.h"
#include "widgets/numericinputs.h"
#include "widgets/screenfit.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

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

// Zero doubles as "not entered": the range starts at 0 and the special value text replaces the
// number there, so an untouched field shows a dash. A real entry of 0 therefore cannot be told
// apart from an empty one.
NoScrollSpinBox *mkSpin(double max, int decimals, double step, const QString &suffix,
                        QWidget *parent)
{
    auto *spin = new NoScrollSpinBox(parent);
    spin->setRange(0, max);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    // Qt shows this text, without the suffix, whenever the value equals the minimum, which is why
    // the minimum has to stay at 0.
    spin->setSpecialValueText(QStringLiteral("—"));
    return spin;
}

QLabel *mkFormLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    return label;
}

// A read-only path with its "Browse…" button.
QWidget *mkFileRow(QLineEdit *&edit, QPushButton *&button, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both out-parameters are overwritten here and owned by row through Qt parenting, so the
    // caller must not delete them.
    edit = new QLineEdit(row);
    edit->setObjectName(name);
    // With typing blocked, the path can change only through code, such as the handler of the
    // button beside it.
    edit->setReadOnly(true);
    edit->setPlaceholderText(QStringLiteral("\"frequency |Z| [phase]\" text export…"));
    button = new QPushButton(QStringLiteral("Browse…"), row);
    // The button's name derives from the field's, so "zfitFreePath" gives "zfitFreePathBrowse".
    // Renaming the field renames the button as well.
    button->setObjectName(name + QStringLiteral("Browse"));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

} // namespace

// Meant to run once per dialog, since it creates each widget and installs the outer layout.
// Widgets made with the dialog as parent are moved under body when its layout takes them, so the
// parent passed here is only a first owner.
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
    auto *intro = new QLabel(QStringLiteral("Pick the impedance sweep your measurement program "
                                            "exported as text, add the cone size and a Vas method, "
                                            "then press Fit."),
                             this);
    intro->setWordWrap(true);
    stylerole::setRole(intro, "muted");
    layout->addWidget(title);
    layout->addWidget(intro);
    layout->addWidget(buildInputGroup());

    plotView = new ImpedanceFitPlot(this);
    plotView->setObjectName(QStringLiteral("zfitPlot"));
    // The plot is the only entry in this layout with a stretch factor, so spare height in the body
    // goes to it instead of spreading the groups apart.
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
    // Disabled from the start because no fit has run yet and there are no values to take over.
    useButton->setEnabled(false);
    stylerole::setRole(useButton, "primary");
    stylerole::set(useButton, "tone", QStringLiteral("ok"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    stylerole::setRole(close, "plain");
    buttons->addWidget(useButton);
    buttons->addWidget(close);
    buttons->addStretch();
    auto *scroll = new QScrollArea(this);
    // The body follows the width of the viewport, which lets the word-wrapped labels reflow. That
    // is what makes it workable to switch the horizontal scroll bar off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of body. Its layout was installed before this call, which
    // QScrollArea requires for the content to appear.
    scroll->setWidget(body);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addWidget(scroll, 1);
    // The button row sits in the outer layout, not in body, so it does not scroll. It had no
    // parent until now; addLayout hands it to the dialog.
    outer->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, when the contents are complete. The size passed is the wanted one, 900 by 860.
    screenfit::resizeToScreen(this, QSize(900, 860));
}

// Creates the inputs and then connects them, in that order, so that filling in the defaults does
// not call the slots. The caller has to place the returned group in a layout.
QGroupBox *ImpedanceFitDialog::buildInputGroup()
{
    // The doubled ampersand shows as a single one; on its own it would turn the next character
    // into a keyboard shortcut.
    auto *group = new QGroupBox(QStringLiteral("Curves && Driver"), this);
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(8);

    // Only the connections at the end need the two buttons, so they stay local while their path
    // fields are members.
    QPushButton *freeBrowse = nullptr;
    QPushButton *loadedBrowse = nullptr;
    form->addRow(mkFormLabel(QStringLiteral("Free-air curve:"), group),
                 mkFileRow(freePath, freeBrowse, QStringLiteral("zfitFreePath"), group));

    methodCombo = new QComboBox(group);
    methodCombo->setObjectName(QStringLiteral("zfitMethod"));
    // Each entry carries its VasMethod value as item data, so the chosen method can be read
    // without relying on the row number. Entries can be reordered or reworded as long as the data
    // stays with them.
    methodCombo->addItem(QStringLiteral("None – electrical values only"),
                         int(impedancerecord::VasMethod::None));
    methodCombo->addItem(QStringLiteral("Added mass (second curve)"),
                         int(impedancerecord::VasMethod::AddedMass));
    methodCombo->addItem(QStringLiteral("Closed test box (second curve)"),
                         int(impedancerecord::VasMethod::TestBox));
    methodCombo->addItem(QStringLiteral("Typed Vas"), int(impedancerecord::VasMethod::TypedVas));
    methodCombo->addItem(QStringLiteral("Typed Mms"), int(impedancerecord::VasMethod::TypedMms));
    form->addRow(mkFormLabel(QStringLiteral("Vas method:"), group), methodCombo);

    // Starts with neither label text nor suffix, because what the number means, and its unit,
    // depends on the chosen method. The label is a member so that it can be changed along with the
    // field.
    methodValueLabel = mkFormLabel(QString(), group);
    methodValue = mkSpin(100000, 2, 0.5, QString(), group);
    methodValue->setObjectName(QStringLiteral("zfitMethodValue"));
    form->addRow(methodValueLabel, methodValue);
    // Label and row are both kept in members so the pair can be addressed together; acting on the
    // row alone would leave its label behind.
    loadedLabel = mkFormLabel(QStringLiteral("Second curve:"), group);
    loadedRow = mkFileRow(loadedPath, loadedBrowse, QStringLiteral("zfitLoadedPath"), group);
    form->addRow(loadedLabel, loadedRow);

    // Area and diameter are two ways to give the same cone size. The limits agree closely: a
    // diameter of 800 mm is an area of about 5027 cm², against the limit of 5000 cm².
    sdSpin = mkSpin(5000, 2, 0.5, QStringLiteral(" cm²"), group);
    sdSpin->setObjectName(QStringLiteral("zfitSd"));
    ddSpin = mkSpin(800, 1, 0.5, QStringLiteral(" mm"), group);
    ddSpin->setObjectName(QStringLiteral("zfitDd"));
    reSpin = mkSpin(200, 3, 0.01, QStringLiteral(" Ω"), group);
    reSpin->setObjectName(QStringLiteral("zfitRe"));
    form->addRow(mkFormLabel(QStringLiteral("Sᵈ – effective piston area:"), group), sdSpin);
    form->addRow(mkFormLabel(QStringLiteral("Dᵈ – or piston diameter:"), group), ddSpin);
    form->addRow(mkFormLabel(QStringLiteral("Rₑ – DC resistance (optional):"), group), reSpin);

    fitButton = new QPushButton(QStringLiteral("  Fit  "), group);
    fitButton->setObjectName(QStringLiteral("zfitRun"));
    stylerole::setRole(fitButton, "primary");
    form->addRow(QString(), fitButton);

    // The lambdas read the member when the button is clicked, so both buttons share one browse
    // method and differ only in the field they hand over.
    connect(freeBrowse, &QPushButton::clicked, this, [this] { browse(freePath); });
    connect(loadedBrowse, &QPushButton::clicked, this, [this] { browse(loadedPath); });
    // Connected after the items were added, because the first addItem selects row 0 and emits this
    // signal. onMethodChanged would otherwise run before the fields below the combo exist.
    connect(methodCombo, &QComboBox::currentIndexChanged, this,
            &ImpedanceFitDialog::onMethodChanged);
    // Any edit to a number goes through the same slot, whichever field it came from. A new numeric
    // input has to join this list to be noticed.
    for (NoScrollSpinBox *spin : {methodValue, sdSpin, ddSpin, reSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &ImpedanceFitDialog::onInputsChanged);
    connect(fitButton, &QPushButton::clicked, this, &ImpedanceFitDialog::onFit);
    return group;
}

QGroupBox *ImpedanceFitDialog::buildResultsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Fitted Parameters"), this);
    // Must be set before the first addResultRow call, which appends to this grid.
    resultsGrid = new QGridLayout(group);
    resultsGrid->setHorizontalSpacing(16);
    resultsGrid->setVerticalSpacing(3);
    addResultRow(QStringLiteral("Re"), QStringLiteral("Rₑ"), QStringLiteral("DC resistance"),
                 QStringLiteral("Ω"));
    addResultRow(QStringLiteral("fs"), QStringLiteral("fₛ"), QStringLiteral("Free-air resonance"),
                 QStringLiteral("Hz"));
    addResultRow(QStringLiteral("Qms"), QStringLiteral("Qms"), QStringLiteral("Mechanical Q"),
                 QStringLiteral("–"));
    addResultRow(QStringLiteral("Qes"), QStringLiteral("Qes"), QStringLiteral("Electrical Q"),
                 QStringLiteral("–"));
    addResultRow(QStringLiteral("Qts"), QStringLiteral("Qts"), QStringLiteral("Total Q"),
                 QStringLiteral("–"));
    addResultRow(QStringLiteral("Le"), QStringLiteral("Lₑ"),
                 QStringLiteral("Voice-coil inductance"), QStringLiteral("mH"));
    addResultRow(QStringLiteral("K"), QStringLiteral("KLe"), QStringLiteral("Semi-inductance"),
                 QStringLiteral("H·s^(1-n)"));
    addResultRow(QStringLiteral("n"), QStringLiteral("n"),
                 QStringLiteral("Semi-inductance exponent"), QStringLiteral("–"));
    addResultRow(QStringLiteral("Vas"), QStringLiteral("Vas"),
                 QStringLiteral("Equivalent air volume"), QStringLiteral("litres"));
    addResultRow(QStringLiteral("mms"), QStringLiteral("mms"),
                 QStringLiteral("Moving mass incl. air"), QStringLiteral("g"));
    addResultRow(QStringLiteral("BL"), QStringLiteral("BL"), QStringLiteral("Force factor"),
                 QStringLiteral("Tm"));
    residualLabel = new QLabel(QStringLiteral("Residual: –"), group);
    residualLabel->setObjectName(QStringLiteral("zfitResidual"));
    stylerole::setRole(residualLabel, "muted");
    // Takes the next free row and spans all four columns. A result added later must come before
    // this line to appear above the residual.
    resultsGrid->addWidget(residualLabel, resultsGrid->rowCount(), 0, 1, 4);
    // The other columns keep a stretch of 0, so the name column takes all the spare width and
    // pushes values and units to the right.
    resultsGrid->setColumnStretch(1, 2);
    return group;
}

// Appends one line of symbol, name, value and unit. The key is plain text for lookup while the
// symbol may hold subscripts: key "fs" goes with the symbol "fₛ".
void ImpedanceFitDialog::addResultRow(const QString &key, const QString &symbol,
                                      const QString &name, const QString &unit)
{
    // A new QGridLayout already reports one row, so the first result lands in row 1 and each later
    // one in the row after.
    const int row = resultsGrid->rowCount();
    auto *sym = new QLabel(QStringLiteral("<b>%1</b>").arg(symbol), this);
    auto *nameLabel = new QLabel(name, this);
    stylerole::setRole(nameLabel, "muted");
    auto *value = new QLabel(QStringLiteral("–"), this);
    // No pointer to the value label is kept, so this name, for example "zfitValue_Qts", is the
    // handle for filling it in later. Keys must be unique within the dialog.
    value->setObjectName(QStringLiteral("zfitValue_") + key);
    stylerole::setRole(value, "value");
    auto *unitLabel = new QLabel(unit, this);
    stylerole::setRole(unitLabel, "unit");
    resultsGrid->addWidget(sym, row, 0);
    resultsGrid->addWidget(nameLabel, row, 1);
    resultsGrid->addWidget(value, row, 2, Qt::AlignRight);
    resultsGrid->addWidget(unitLabel, row, 3);
}
