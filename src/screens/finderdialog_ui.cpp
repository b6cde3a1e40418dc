// The form, table and buttons of the finder dialog.

#include "screens/finderdialog.h"

#include "screens/finderresultmodel.h"
#include "widgets/numericinputs.h"
#include "widgets/stylerole.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Creates a form's number field. The name is what findChild() can look the field up by.
FlexibleDoubleSpinBox *mkSpin(QWidget *parent, const char *name, double lo, double hi, double value,
                              int decimals, const QString &suffix)
{
    auto *spin = new FlexibleDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // Range and decimals come before the value, because a Qt double spin box clamps and rounds
    // setValue() to the limits in force at the call: under the stock maximum of 99.99, the
    // amplifier power's default of 100 would be cut.
    spin->setRange(lo, hi);
    spin->setDecimals(decimals);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

QCheckBox *mkCheck(const QString &text, const char *name, bool on, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(on);
    return box;
}

QPushButton *mkButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Inside a QDialog, push buttons are auto-default, so Enter typed in a number field would
    // click one of them. Turning this off keeps Enter from starting a search or closing the
    // dialog.
    button->setAutoDefault(false);
    return button;
}

// Installs a horizontal layout on w without margins, so that a row nested in the form lines up
// with the fields that stand there alone.
QHBoxLayout *row(QWidget *w)
{
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    return h;
}

} // namespace

// Creates the widgets and lays them out top to bottom. It has to run before connectForm() and
// updateFormState(), which dereference the pointers set here, and after listedDrivers and
// allDrivers are filled, since buildForm() reads both.
void FinderDialog::buildUi()
{
    resultModel = new FinderResultModel(this);
    proxy = new FinderSortProxy(this);
    proxy->setSourceModel(resultModel);
    resultView = new QTableView(this);
    resultView->setObjectName(QStringLiteral("finderTable"));
    // The view sees the proxy, not the model. An index coming from the view therefore has to be
    // mapped to the source before its row can be used with resultModel.
    resultView->setModel(proxy);
    resultView->setSortingEnabled(true);
    // Enabling sorting sorts at once by whatever column the header points at; this call then
    // settles on rank, best first.
    resultView->sortByColumn(FinderResultModel::Rank, Qt::AscendingOrder);
    resultView->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    resultView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultView->setAlternatingRowColors(true);
    resultView->verticalHeader()->setVisible(false);
    resultView->horizontalHeader()->setStretchLastSection(true);

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("finderProgress"));
    // A range of 0 to 0 would show Qt's busy animation, so an idle bar gets 0 to 1 and stands at
    // 0.
    progress->setRange(0, 1);
    progress->setValue(0);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("finderStatus"));
    // Driver names come from the user's database: plain text only.
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildForm());
    // Only the table has a stretch factor, so it takes the extra height when the dialog grows.
    layout->addWidget(resultView, 1);
    layout->addWidget(progress);
    layout->addWidget(statusLabel);
    layout->addWidget(buildButtonRow());
}

QWidget *FinderDialog::buildTypeRow()
{
    auto *w = new QWidget(this);
    sealedBox = mkCheck(tr("Sealed"), "finderSealed", true, w);
    ventedBox = mkCheck(tr("Vented"), "finderVented", true, w);
    bandpassBox = mkCheck(tr("Bandpass 4th order"), "finderBandpass", false, w);
    QHBoxLayout *h = row(w);
    h->addWidget(sealedBox);
    h->addWidget(ventedBox);
    h->addWidget(bandpassBox);
    h->addStretch();
    return w;
}

// Builds the composite rows as small widgets first and puts them into the form layout at the end,
// where the addRow() calls alone decide the order on screen.
QWidget *FinderDialog::buildForm()
{
    auto *form = new QWidget(this);
    maxVolumeSpin = mkSpin(form, "finderMaxVolume", 0.1, 10000, 50, 1, tr(" L"));

    auto *fixed = new QWidget(form);
    fixedVolumeBox = mkCheck(tr("Fixed volume"), "finderFixedVolume", false, fixed);
    fixedVolumeSpin = mkSpin(fixed, "finderFixedVolumeSpin", 0.1, 10000, 40, 1, tr(" L"));
    fixedTuningBox = mkCheck(tr("Fixed tuning (vented)"), "finderFixedTuning", false, fixed);
    fixedTuningSpin = mkSpin(fixed, "finderFixedTuningSpin", 1, 500, 35, 1, tr(" Hz"));
    fixed->setToolTip(tr("Instead of the alignments; bandpass boxes keep their alignment."));
    QHBoxLayout *fixedRow = row(fixed);
    // The casts give the braced list one element type; with mixed pointer types the loop's
    // initializer list could not be deduced.
    for (QWidget *x :
         {static_cast<QWidget *>(fixedVolumeBox), static_cast<QWidget *>(fixedVolumeSpin),
          static_cast<QWidget *>(fixedTuningBox), static_cast<QWidget *>(fixedTuningSpin)})
        fixedRow->addWidget(x);
    fixedRow->addStretch();

    auto *amp = new QWidget(form);
    driversSpin = new QSpinBox(amp);
    driversSpin->setObjectName(QStringLiteral("finderDrivers"));
    driversSpin->setRange(1, 16);
    driversSpin->setToolTip(tr("Identical drivers wired in parallel in one box"));
    powerSpin = mkSpin(amp, "finderPower", 0.1, 100000, 100, 0, tr(" W"));
    QHBoxLayout *ampRow = row(amp);
    ampRow->addWidget(driversSpin);
    ampRow->addWidget(new QLabel(tr("Amplifier power"), amp));
    ampRow->addWidget(powerSpin);
    ampRow->addStretch();

    // The count is put into the text once, here. The box starts checked even when it is hidden, so
    // its check state has to be read together with offersListed(): 12 of 300 drivers listed offers
    // the choice, 0 or 300 of 300 does not.
    listedOnlyBox = mkCheck(tr("Only the %1 drivers listed").arg(listedDrivers.size()),
                            "finderListedOnly", true, form);
    listedOnlyBox->setVisible(offersListed());
    chainBox = mkCheck(tr("Through the current model's signal chain and amplifier"),
                       "finderUseChain", true, form);
    chainBox->setToolTip(tr("Every box is judged as the current model's filters, equalisation "
                            "and amplifier would drive it: its f₋₃, flatness and ceiling are "
                            "those of the whole system"));
    // Hidden but checked until a signal chain is offered, so here too isChecked() alone does not
    // say that the user saw the choice.
    chainBox->setVisible(false);

    auto *f = new QFormLayout(form);
    f->setContentsMargins(0, 0, 0, 0);
    f->addRow(tr("Box types"), buildTypeRow());
    f->addRow(tr("Largest box"), maxVolumeSpin);
    f->addRow(QString(), fixed);
    f->addRow(tr("Drivers"), amp);
    f->addRow(tr("Goal"), buildGoalRow());
    f->addRow(QString(), listedOnlyBox);
    f->addRow(QString(), chainBox);
    return form;
}

// Puts the goal and the fields that go with it side by side; updateFormState() then shows those
// the chosen goal needs.
QWidget *FinderDialog::buildGoalRow()
{
    auto *w = new QWidget(this);
    goalCombo = new QComboBox(w);
    goalCombo->setObjectName(QStringLiteral("finderGoal"));
    // The goal travels as item data, not as the row number, so entries can be reordered or
    // translated without changing what updateFormState() reads.
    goalCombo->addItem(tr("Lowest f₋₃"), int(finder::Goal::LowestF3));
    goalCombo->addItem(tr("Highest max SPL"), int(finder::Goal::MaxSpl));
    goalCombo->addItem(tr("Flattest response"), int(finder::Goal::Flattest));
    goalCombo->addItem(tr("Smallest box for f₋₃"), int(finder::Goal::SmallestForF3));
    goalCombo->addItem(tr("Weighted mix"), int(finder::Goal::Weighted));
    // This field stays visible under every goal; updateFormState() does not touch it.
    splFreqSpin = mkSpin(w, "finderSplFreq", 5, 1000, 40, 0, tr(" Hz"));
    splFreqSpin->setPrefix(tr("SPL at "));
    targetF3Spin = mkSpin(w, "finderTargetF3", 5, 500, 35, 1, tr(" Hz"));
    targetF3Spin->setPrefix(tr("f₋₃ ≤ "));

    weightsRow = new QWidget(w);
    weightsRow->setToolTip(tr("One point each: an octave lower f₋₃, 6 dB more output, 3 dB "
                              "less ripple, half the box volume"));
    QHBoxLayout *wr = row(weightsRow);
    // names, labels and weightSpins run in parallel: 0 is f₋₃, 1 SPL, 2 flatness, 3 size. Another
    // weight needs an entry in both arrays, a longer member array and a higher loop bound.
    const char *names[] = {"finderWeightF3", "finderWeightSpl", "finderWeightFlat",
                           "finderWeightSize"};
    const QString labels[] = {tr("f₋₃"), tr("SPL"), tr("flat"), tr("size")};
    for (int i = 0; i < 4; ++i) {
        weightSpins[i] = mkSpin(weightsRow, names[i], 0, 10, 1, 1, QString());
        wr->addWidget(new QLabel(labels[i], weightsRow));
        wr->addWidget(weightSpins[i]);
    }

    QHBoxLayout *h = row(w);
    h->addWidget(goalCombo);
    h->addWidget(splFreqSpin);
    h->addWidget(targetF3Spin);
    h->addWidget(weightsRow);
    h->addStretch();
    return w;
}

QWidget *FinderDialog::buildButtonRow()
{
    auto *w = new QWidget(this);
    findButton = mkButton(tr("Find"), "finderFind", w);
    cancelButton = mkButton(tr("Cancel"), "finderCancel", w);
    modelButton = mkButton(tr("Model these"), "finderModel", w);
    modelButton->setToolTip(tr("Add the selected rows as models on the enclosure page"));
    closeButton = mkButton(tr("Close"), "finderClose", w);
    stylerole::setRole(findButton, "primary");
    stylerole::setRole(modelButton, "primary");
    QHBoxLayout *h = row(w);
    h->addWidget(findButton);
    h->addWidget(cancelButton);
    h->addStretch();
    h->addWidget(modelButton);
    h->addWidget(closeButton);
    return w;
}

// Wires the widgets after buildUi(). The selection model exists only once the view has its model,
// and giving the view another model would replace it and leave this connection on the old one.
// Connecting does not replay the current state, so the first enabling and hiding needs direct
// calls to updateFormState() and updateModelButton().
void FinderDialog::connectForm()
{
    connect(findButton, &QPushButton::clicked, this, &FinderDialog::onFind);
    connect(cancelButton, &QPushButton::clicked, this, &FinderDialog::onCancel);
    connect(modelButton, &QPushButton::clicked, this, &FinderDialog::onModelThese);
    // Close takes the same path as the Escape key, through the overridden reject().
    connect(closeButton, &QPushButton::clicked, this, &FinderDialog::reject);
    connect(resultView, &QTableView::doubleClicked, this, &FinderDialog::onRowActivated);
    // A reset of the rows clears the selection without a selection signal.
    connect(resultView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FinderDialog::updateModelButton);
    connect(proxy, &QAbstractItemModel::modelReset, this, &FinderDialog::updateModelButton);
    // The Max SPL title contains a frequency and changes width with it; the model announces that
    // column alone, so widths the user dragged elsewhere survive.
    connect(resultModel, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation, int first, int last) { fitColumnsToHeaders(first, last); });
    connect(goalCombo, &QComboBox::currentIndexChanged, this, &FinderDialog::updateFormState);
    connect(fixedVolumeBox, &QCheckBox::toggled, this, &FinderDialog::updateFormState);
    connect(fixedTuningBox, &QCheckBox::toggled, this, &FinderDialog::updateFormState);
}

// "Model these" acts on the selected rows: it is offered only while some are selected.
void FinderDialog::updateModelButton()
{
    // The result also depends on `running`, whose changes none of the connected signals report, so
    // code that flips it has to call this again.
    modelButton->setEnabled(!running && resultView->selectionModel()->hasSelection());
}

// Columns first..last as wide as their titles (every title fits the dialog's own width that
// way); the last column stretches over what is left.
void FinderDialog::fitColumnsToHeaders(int first, int last)
{
    QHeaderView *header = resultView->horizontalHeader();
    // The titles' font and padding come from the style sheet, applied at polish.
    header->ensurePolished();
    // The last section is left out because it stretches. With ten columns, a call for 0 to 9
    // resizes 0 to 8, and a call for 6 to 6 resizes Max SPL only.
    for (int column = first; column <= last && column < header->count() - 1; ++column)
        header->resizeSection(column, header->sectionSizeHint(column));
}

// Only the inputs that the goal and the fixed box use are offered.
void FinderDialog::updateFormState()
{
    const auto goal = finder::Goal(goalCombo->currentData().toInt());
    // The flattest box is judged flat from this frequency up.
    targetF3Spin->setVisible(goal == finder::Goal::SmallestForF3 || goal == finder::Goal::Flattest);
    // One spin box serves two goals, so its number carries over when the user switches between
    // them; only the prefix tells which meaning applies.
    targetF3Spin->setPrefix(goal == finder::Goal::Flattest ? tr("flat from ") : tr("f₋₃ ≤ "));
    weightsRow->setVisible(goal == finder::Goal::Weighted);
    fixedVolumeSpin->setEnabled(fixedVolumeBox->isChecked());
    // A fixed tuning counts only together with a fixed volume. Unticking the volume disables the
    // tuning box but leaves its tick, so the earlier choice is back when the volume is fixed
    // again.
    fixedTuningBox->setEnabled(fixedVolumeBox->isChecked());
    fixedTuningSpin->setEnabled(fixedVolumeBox->isChecked() && fixedTuningBox->isChecked());
}
