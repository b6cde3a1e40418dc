#pragma once

#include "driver/driverrecord.h"

#include <QString>
#include <QWizardPage>

class NoScrollSpinBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The pages of the guided measurement and the small factories they share. Values travel between
// pages as wizard fields named after the readings ("Re", "vmeas", "rs", "voltageMode", "fs", …).
namespace tswizard {

// A wheel-proof spin box of fixed size; it starts at its minimum unless a page sets a default.
NoScrollSpinBox *makeSpin(double minimum, double maximum, int decimals, double step,
                          const QString &suffix, QWidget *parent = nullptr);
// Whether the wizard's box `name` (made by makeSpin) holds a value the user typed or a default
// put in, rather than the minimum it starts at: hints wait for typed values.
bool isTyped(const QWizardPage *page, const QString &name);
// A boxed, word-wrapped explanation with an accent bar on its left.
QLabel *makeInstructionLabel(const QString &text, QWidget *parent = nullptr);
// A hidden, word-wrapped box for a calculated hint (target voltages and the like).
QLabel *makeHintLbl(QWidget *parent = nullptr);
// A bold accent read-out that starts as "–".
QLabel *makeResultLbl(QWidget *parent = nullptr);
// A right-aligned label for a form row.
QLabel *makeFormLabel(const QString &text, QWidget *parent = nullptr);
// The widget a page lays its contents out in: a frameless scroll area fills the page, so that a
// page taller than a small screen scrolls instead of pushing the wizard's buttons off it.
QWidget *scrollBody(QWizardPage *page);
// A form whose labels sit right-aligned against their fields.
QFormLayout *makeForm(int rowSpacing);

// The unit the meter reads in: "V pp" for peak-to-peak (mode 1), else "V rms".
QString voltageUnit(int voltageMode);

// A page whose readings survive going back. The wizard framework's default clean-up would reset
// the fields of every page the user steps back from, so a look at an earlier page would throw
// away readings taken at the bench; these pages keep them until the wizard closes.
class KeepingPage : public QWizardPage
{
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;
    void cleanupPage() override {}
};

class IntroPage : public QWizardPage
{
    Q_OBJECT
public:
    explicit IntroPage(QWidget *parent = nullptr);
};

class PistonPage : public KeepingPage
{
    Q_OBJECT
public:
    explicit PistonPage(QWidget *parent = nullptr);
};

class DCResistancePage : public KeepingPage
{
    Q_OBJECT
public:
    explicit DCResistancePage(QWidget *parent = nullptr);
};

// Series resistor, applied voltage and the voltage format of the user's instrument.
class MeasurementSetupPage : public KeepingPage
{
    Q_OBJECT
public:
    explicit MeasurementSetupPage(QWidget *parent = nullptr);
};

// Resonance and the two side frequencies, with the target voltage for f1 and f2.
class FreeAirPage : public KeepingPage
{
    Q_OBJECT
public:
    explicit FreeAirPage(QWidget *parent = nullptr);

    void initializePage() override;
    bool validatePage() override;

public slots:
    void updateLiveCalc();

private:
    NoScrollSpinBox *fsSpin = nullptr;
    NoScrollSpinBox *vpeakSpin = nullptr;
    NoScrollSpinBox *f1Spin = nullptr;
    NoScrollSpinBox *f2Spin = nullptr;
    QLabel *zLabel = nullptr;
    QLabel *verifyLabel = nullptr;
    QLabel *targetHint = nullptr;
};

// The voltage at the impedance minimum, and the target voltage that finds f3 above it.
class PhysicalPage : public KeepingPage
{
    Q_OBJECT
public:
    explicit PhysicalPage(QWidget *parent = nullptr);

    void initializePage() override;

public slots:
    void updateVoltageHints();

private:
    NoScrollSpinBox *vzSpin = nullptr;
    QLabel *zminHint = nullptr;
    QLabel *f3Hint = nullptr;
};

class AddedMassPage : public KeepingPage
{
    Q_OBJECT
public:
    explicit AddedMassPage(QWidget *parent = nullptr);

    bool validatePage() override;
};

// Make, model, date and the person measuring; make and model must not be blank.
class IdentityPage : public KeepingPage
{
    Q_OBJECT
public:
    explicit IdentityPage(QWidget *parent = nullptr);

    bool isComplete() const override;

private:
    QLineEdit *makeEdit = nullptr;
    QLineEdit *modelEdit = nullptr;
};

// The calculated parameter set, rebuilt from the fields every time the page is entered.
class ResultsPage : public KeepingPage
{
    Q_OBJECT
public:
    explicit ResultsPage(QWidget *parent = nullptr);

    void initializePage() override;
    bool validatePage() override;
    void populateLabels(const DriverRecord &record);

    const DriverRecord &record() const { return result; }

private:
    QWidget *buildParameterGroup();
    QWidget *buildNotesGroup();
    QLabel *addResultRow(QGridLayout *grid, const QString &symbol, const QString &name,
                         const QString &unit, const char *objectName);
    DriverRecord recordFromFields() const;

    DriverRecord result;
    QPlainTextEdit *notesEdit = nullptr;
    QLabel *reValue = nullptr;
    QLabel *fsValue = nullptr;
    QLabel *qmsValue = nullptr;
    QLabel *qesValue = nullptr;
    QLabel *qtsValue = nullptr;
    QLabel *mmsValue = nullptr;
    QLabel *cmsValue = nullptr;
    QLabel *rmsValue = nullptr;
    QLabel *blValue = nullptr;
    QLabel *sdValue = nullptr;
    QLabel *vasValue = nullptr;
    QLabel *leValue = nullptr;
    QLabel *splValue = nullptr;
    QLabel *spl283Value = nullptr;
    QLabel *verifyValue = nullptr;
};

} // namespace tswizard
