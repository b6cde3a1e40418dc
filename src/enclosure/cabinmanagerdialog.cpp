/*
 * Lets the user keep a list of named cabin environments (f0, Q and gain) and fit a new one from
 * two measurement files. The working copy is envs; the list widget shows it row for row, so a row
 * number is also an index into envs. Picking a row copies its entry into the form, while adding,
 * updating and deleting change envs and go through store(), which saves and then rebuilds the
 * rows. An import stops at the form: a fitted result reaches envs only through Add / update. The
 * status line carries errors and fit results.
 */
#include "enclosure/cabinmanagerdialog.h"

#include "enclosure/cabinsettings.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kTextFilter = QStringLiteral("Text files (*.txt)");

// Decimals and range go in before the value, so that the starting value is rounded and clamped by
// this field's own limits and not by the widget's defaults.
FlexibleDoubleSpinBox *mkSpin(const char *name, double lo, double hi, int decimals, double value,
                              const QString &suffix, QWidget *parent)
{
    auto *spin = new FlexibleDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setDecimals(decimals);
    spin->setRange(lo, hi);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

// One list row: "Name  —  f0 32.0 Hz · Q 2.50 · gain +9.0 dB".
QString rowText(const cabingain::NamedCabinEnv &e)
{
    // The multi-argument arg() fills all places in one pass, so a name that itself contains "%2"
    // stays as typed. Only the plus sign has to be added by hand: a gain of 9 gives "+9.0", while
    // -3 brings its own minus and gives "-3.0".
    return QStringLiteral("%1  \u2014  f0 %2 Hz \u00b7 Q %3 \u00b7 gain %4%5 dB")
        .arg(e.name, QString::number(e.f0, 'f', 1), QString::number(e.Q, 'f', 2),
             e.gain >= 0 ? QStringLiteral("+") : QString(), QString::number(e.gain, 'f', 1));
}

} // namespace

CabinManagerDialog::CabinManagerDialog(QWidget *parent)
    : QDialog(parent)
    , envs(loadCabinEnvs())
{
    // The widgets must exist before the connections below can name them. envs is already loaded at
    // this point, by the initializer list.
    buildUi();

    connect(list, &QListWidget::currentRowChanged, this, &CabinManagerDialog::onRowChanged);
    connect(importBtn, &QPushButton::clicked, this, &CabinManagerDialog::onImportFit);
    connect(addBtn, &QPushButton::clicked, this, &CabinManagerDialog::onAddUpdate);
    connect(deleteBtn, &QPushButton::clicked, this, &CabinManagerDialog::onDeleteSelected);

    refillList();
}

// Creates the widgets and gives the form its starting values (30 Hz, Q 3, 6 dB), which stand until
// a row is picked or a fit succeeds. The field limits set here also bound what can be stored,
// since onAddUpdate reads its numbers from these fields.
void CabinManagerDialog::buildUi()
{
    setObjectName(QStringLiteral("cabinManager"));
    setWindowTitle(QStringLiteral("Cabin environments"));
    setModal(true);
    setMinimumWidth(460);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("cabinList"));

    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("cabinName"));
    f0Spin = mkSpin("cabinF0", 10, 120, 1, 30, QStringLiteral(" Hz"), this);
    qSpin = mkSpin("cabinQ", 0.2, 10, 2, 3, QString(), this);
    gainSpin = mkSpin("cabinGain", -10, 30, 1, 6, QStringLiteral(" dB"), this);
    gainSpin->setToolTip(
        QStringLiteral("Pressure-zone floor relative to the 150\u2013400 Hz midband\naverage "
                       "\u2014 measured automatically by Import & fit."));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), nameEdit);
    form->addRow(QStringLiteral("Resonance f0:"), f0Spin);
    form->addRow(QStringLiteral("Damping Q:"), qSpin);
    form->addRow(QStringLiteral("Gain (vs midband):"), gainSpin);

    // The status repeats names the user typed: shown as plain text, never as markup.
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("cabinStatus"));
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setWordWrap(true);
    stylerole::setRole(statusLabel, "caption");
    // "&&" is the button's way of showing one ampersand; labels, tooltips and window titles show
    // text as it is.
    statusLabel->setText(QStringLiteral(
        "Import & fit reads a nearfield + listening-position REW text-export pair from the same "
        "session and level \u2014 power, chain and crossover cancel in the pairing."));

    importBtn = new QPushButton(QStringLiteral("Import && fit\u2026"), this);
    importBtn->setObjectName(QStringLiteral("cabinImport"));
    addBtn = new QPushButton(QStringLiteral("Add / update"), this);
    addBtn->setObjectName(QStringLiteral("cabinAdd"));
    deleteBtn = new QPushButton(QStringLiteral("Delete selected"), this);
    deleteBtn->setObjectName(QStringLiteral("cabinDelete"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(importBtn);
    buttons->addWidget(addBtn);
    buttons->addWidget(deleteBtn);

    auto *box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the box emits rejected() for it. Nothing has to be
    // written on closing, because store() runs with each change.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(form);
    layout->addWidget(statusLabel);
    layout->addLayout(buttons);
    layout->addWidget(box);
}

void CabinManagerDialog::refillList()
{
    // Without the blocker, clearing the list could emit currentRowChanged and let onRowChanged
    // overwrite the form while the rows are being rebuilt. After the rebuild no row is current, so
    // currentRow() is -1 until one is picked again.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const cabingain::NamedCabinEnv &e : envs)
        list->addItem(rowText(e));
}

bool CabinManagerDialog::store()
{
    // Call this after changing envs. The rows are rebuilt whether or not the save went through, so
    // they keep matching envs index for index. Success is left unreported here, for the caller to
    // word.
    const bool saved = saveCabinEnvs(envs);
    refillList();
    if (!saved)
        setStatus(QStringLiteral("Could not save the environments to the settings."), "error");
    return saved;
}

void CabinManagerDialog::setStatus(const QString &text, const char *tone)
{
    statusLabel->setText(text);
    stylerole::setStatus(statusLabel, tone);
}

void CabinManagerDialog::onRowChanged(int row)
{
    // The row is -1 when no row is current; the form then keeps what it holds.
    if (row < 0 || row >= envs.size())
        return;
    const cabingain::NamedCabinEnv &e = envs[row];
    nameEdit->setText(e.name);
    f0Spin->setValue(e.f0);
    qSpin->setValue(e.Q);
    gainSpin->setValue(e.gain);
}

void CabinManagerDialog::onAddUpdate()
{
    // Trimmed before the comparison, so " Car " updates the entry "Car" and a name of blanks alone
    // counts as empty.
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        setStatus(QStringLiteral("Give the environment a name first."));
        return;
    }
    // Names match exactly, letter case included: every entry of that name takes the values.
    bool updated = false;
    for (cabingain::NamedCabinEnv &e : envs) {
        if (e.name == name) {
            e.f0 = f0Spin->value();
            e.Q = qSpin->value();
            e.gain = gainSpin->value();
            updated = true;
        }
    }
    // A new name goes to the end of the list, which keeps the stored order the order of creation.
    if (!updated)
        envs.append({name, f0Spin->value(), qSpin->value(), gainSpin->value()});
    // On failure store() has already put its error on the status line, and a success text would
    // cover it.
    if (store())
        setStatus(QStringLiteral("%1 %2.").arg(
            updated ? QStringLiteral("Updated") : QStringLiteral("Added"), name));
}

void CabinManagerDialog::onDeleteSelected()
{
    const int row = list->currentRow();
    if (row < 0 || row >= envs.size())
        return;
    // Removes the entry at once, without asking. The form is not cleared, so after picking and
    // deleting a row its name and values are still there, and Add / update would append them as a
    // new entry.
    envs.removeAt(row);
    store();
}

void CabinManagerDialog::onImportFit()
{
    // Asks for the nearfield file first, then for the listening-position file, starting in the
    // folder of the first. An empty path means the prompt was cancelled; cancelling either one
    // ends the import with form, list and status as they were.
    const QString nearPath = prompts::openFileName(
        this, QStringLiteral("Nearfield sweep (REW text export)"), QDir::homePath(), kTextFilter);
    if (nearPath.isEmpty())
        return;
    const QString listenPath = prompts::openFileName(
        this, QStringLiteral("Listening-position sweep (same session & level)"),
        QFileInfo(nearPath).absolutePath(), kTextFilter);
    if (listenPath.isEmpty())
        return;

    // Each file is read whole, so only a regular file of a measurement's size is accepted; the
    // reason a file was refused, or why the pair gave no fit, is what the user needs to act on.
    QString texts[2];
    // The order matters: index 0 is the nearfield and index 1 the listening position, as
    // fitFromSweepPair is given them below. The first file that cannot be read ends the import, so
    // a fit always has both texts.
    const QString paths[2] = {nearPath, listenPath};
    for (int i = 0; i < 2; ++i) {
        QString error;
        if (!cabingain::readExportFile(paths[i], texts[i], &error)) {
            setStatus(
                QStringLiteral("Could not read %1: %2").arg(QFileInfo(paths[i]).fileName(), error),
                "error");
            return;
        }
    }

    showFit(cabingain::fitFromSweepPair(texts[0], texts[1]), listenPath);
}

void CabinManagerDialog::showFit(const cabingain::CabinFit &fit, const QString &listenPath)
{
    using cabingain::CabinOutcome;
    // Only a fitted environment reaches the form; the stored list is never touched here.
    switch (fit.outcome) {
    case CabinOutcome::Failed:
        // A failure without a reason of its own gets a general hint about the files in its place.
        setStatus(fit.error.isEmpty()
                      ? QStringLiteral("Fit failed \u2014 are these REW text exports with data "
                                       "below 80 Hz?")
                      : QStringLiteral("Fit failed \u2014 ") + fit.error,
                  "error");
        return;
    case CabinOutcome::Refused:
        setStatus(QStringLiteral("Fit refused \u2014 %1 Are both files SPL sweeps from the same "
                                 "session and level? Nothing was changed.")
                      .arg(fit.error),
                  "warn");
        return;
    case CabinOutcome::NoCabinGain:
        setStatus(cabingain::noCabinGainText(fit) +
                      QStringLiteral(" This seat needs no cabin curve: choose Off on the SPL tab. "
                                     "Nothing was changed."),
                  "info");
        return;
    case CabinOutcome::Fitted:
        break;
    }
    // A value outside a field's range is clamped by the field; the status keeps the fitted one.
    f0Spin->setValue(fit.f0);
    // With a fitted Q of 12, for example, the field, which ends at 10, holds 10 while the status
    // says 12.00. Add / update stores the field's value.
    qSpin->setValue(fit.Q);
    gainSpin->setValue(fit.gain);
    // A name already in the form is kept. If it came from a picked row, Add / update will replace
    // that entry with the fitted values. Otherwise the listening file gives the name, up to its
    // first dot: "seat.left.txt" gives "seat".
    if (nameEdit->text().trimmed().isEmpty())
        nameEdit->setText(QFileInfo(listenPath).baseName());
    setStatus(QStringLiteral("Fitted f0 = %1 Hz, Q = %2, gain %3 dB vs midband \u2014 RMS %4 dB "
                             "over 10\u201380 Hz. Name it and press Add / update.")
                  .arg(QString::number(fit.f0, 'f', 1), QString::number(fit.Q, 'f', 2),
                       QString::number(fit.gain, 'f', 1), QString::number(fit.rms, 'f', 2)),
              "ok");
}
