#include "screens/tswizard.h"

#include "screens/tswizardpages.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/screenfit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWizard>

namespace tswizard {

namespace {

const char *const kTypedProperty = "typed";

} // namespace

NoScrollSpinBox *makeSpin(double minimum, double maximum, int decimals, double step,
                          const QString &suffix, QWidget *parent)
{
    auto *spin = new NoScrollSpinBox(parent);
    spin->setDecimals(decimals);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    spin->setValue(minimum);
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The minimum is only a starting point: the box counts as typed once its value changes (typed
    // at the bench, or a stored default put in) or the user edits its text.
    const auto markTyped = [spin] { spin->setProperty(kTypedProperty, true); };
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, markTyped);
    if (auto *edit = spin->findChild<QLineEdit *>())
        QObject::connect(edit, &QLineEdit::textEdited, spin, markTyped);
    return spin;
}

bool isTyped(const QWizardPage *page, const QString &name)
{
    // The boxes of other pages live in the same wizard, the window the page sits in.
    const QWidget *root = page->window();
    const auto *box = root->findChild<QDoubleSpinBox *>(name);
    return box && box->property(kTypedProperty).toBool();
}

QWidget *scrollBody(QWizardPage *page)
{
    auto *body = new QWidget(page);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    return body;
}

QLabel *makeInstructionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setProperty("role", QStringLiteral("callout"));
    return label;
}

QLabel *makeHintLbl(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setProperty("role", QStringLiteral("hint"));
    label->hide();
    return label;
}

QLabel *makeResultLbl(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("–"), parent);
    label->setTextFormat(Qt::RichText);
    label->setProperty("role", QStringLiteral("result"));
    return label;
}

QLabel *makeFormLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

QFormLayout *makeForm(int rowSpacing)
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(rowSpacing);
    return form;
}

QString voltageUnit(int voltageMode)
{
    return voltageMode == 1 ? QStringLiteral("V pp") : QStringLiteral("V rms");
}

} // namespace tswizard

using namespace tswizard;

namespace {

// The fields the user types at the bench (setup values count: they were dialled in too).
const char *const kReadingFields[] = {"Dd_mm", "Re",       "rs", "vmeas", "voltageMode",
                                      "fs",    "Vpeak",    "f1", "f2",    "Zmin",
                                      "f3",    "deltaM_g", "fo", "make",  "model"};

} // namespace

TSWizard::TSWizard(QWidget *parent)
    : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Qarvel – T/S Parameter Wizard"));
    setWizardStyle(QWizard::ModernStyle);
    // The pages scroll, so the wizard fits a 1280 × 720 screen; it opens at its comfortable
    // 760 × 800 where the screen has room.
    setMinimumWidth(760);
    screenfit::resizeToScreen(this, QSize(760, 800));

    resultsPage = new ResultsPage(this);
    setPage(IntroId, new IntroPage(this));
    setPage(PistonId, new PistonPage(this));
    setPage(DCResistanceId, new DCResistancePage(this));
    setPage(MeasurementSetupId, new MeasurementSetupPage(this));
    setPage(FreeAirId, new FreeAirPage(this));
    setPage(PhysicalId, new PhysicalPage(this));
    setPage(AddedMassId, new AddedMassPage(this));
    setPage(IdentityId, new IdentityPage(this));
    setPage(ResultsId, resultsPage);
    setButtonText(QWizard::FinishButton, QStringLiteral("Continue to Entry"));

    // The framework validates the results page before it accepts; only then is the record final.
    // An accept from any other page (never offered to the user) has no record to hand on.
    connect(this, &QDialog::accepted, this, [this] {
        if (currentPage() == resultsPage)
            emit recordReady(resultsPage->record());
    });

    for (const char *name : kReadingFields)
        startValues.append(field(QLatin1String(name)));
}

bool TSWizard::hasReadings() const
{
    for (int i = 0; i < startValues.size(); ++i) {
        if (field(QLatin1String(kReadingFields[i])) != startValues.at(i))
            return true;
    }
    return false;
}

void TSWizard::reject()
{
    if (hasReadings() &&
        prompts::question(this, QStringLiteral("Discard readings"),
                          QStringLiteral("Close the wizard and discard the readings taken so far?"),
                          QMessageBox::Discard | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Discard)
        return;
    QWizard::reject();
}

DriverRecord TSWizard::record() const
{
    return resultsPage->record();
}
