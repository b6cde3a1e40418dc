#include "enclosure/tsfields.h"

#include "enclosure/enclosurewidget_parts.h"
#include "widgets/stylerole.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace enclosureui;

namespace {

struct Row
{
    const char *caption;
    const char *name;
    double min, max;
    int decimals;
    double step;
    const char *suffix;
    double BoxModel::*field;
};

// In box order; the first four make form 1.
const Row kRows[9] = {
    {"f\u209b:", "encFs", 1, 2000, 2, 0.1, " Hz", &BoxModel::fs},
    {"Vas:", "encVas", 0.01, 99999, 2, 0.1, " L", &BoxModel::Vas_L},
    {"Qts:", "encQts", 0.01, 50, 3, 0.01, "", &BoxModel::Qts},
    {"Qes:", "encQes", 0.01, 50, 3, 0.01, "", &BoxModel::Qes},
    {"Qms:", "encQms", 0.01, 500, 3, 0.1, "", &BoxModel::Qms},
    {"R\u2091:", "encRe", 0.01, 100, 2, 0.1, " \u03a9", &BoxModel::Re},
    {"mms:", "encMms", 0.01, 999, 2, 0.1, " g", &BoxModel::mms_g},
    {"BL:", "encBL", 0.01, 200, 2, 0.1, " Tm", &BoxModel::BL},
    {"S\u1d48:", "encSd", 0.1, 9999, 1, 1, " cm\u00b2", &BoxModel::Sd_cm2},
};

} // namespace

TsFields::TsFields(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildForm(1));
    layout->addWidget(buildForm(2));
    lock();
    // The two states carry theme colours: a theme switch re-applies the current one.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        if (locked)
            lock();
        else
            unlock();
    });
}

QWidget *TsFields::buildForm(int which)
{
    auto *form = new QWidget(this);
    auto *layout = new QFormLayout(form);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    const int first = which == 1 ? 0 : 4;
    const int last = which == 1 ? 4 : 9;
    for (int i = first; i < last; ++i) {
        const Row &r = kRows[i];
        NoScrollSpinBox *box =
            mkParamSpin(r.min, r.max, r.decimals, r.step, QString::fromUtf8(r.suffix), form);
        box->setObjectName(QString::fromLatin1(r.name));
        box->findChild<QLineEdit *>()->installEventFilter(this);
        connect(box, &QDoubleSpinBox::valueChanged, this, &TsFields::edited);
        layout->addRow(mkFormLabel(QString::fromUtf8(r.caption), form), box);
        boxes.append(box);
    }
    return form;
}

void TsFields::setModel(const BoxModel &m)
{
    for (int i = 0; i < 9; ++i)
        syncValue(boxes[i], m.*kRows[i].field);
}

void TsFields::clear()
{
    for (NoScrollSpinBox *box : std::as_const(boxes))
        syncValue(box, 0);
}

void TsFields::applyTo(BoxModel &m) const
{
    for (int i = 0; i < 9; ++i)
        takeValue(m.*kRows[i].field, boxes[i]);
}

double TsFields::qtsValue() const
{
    return boxes[2]->value();
}

double TsFields::vasValue() const
{
    return boxes[1]->value();
}

void TsFields::lock()
{
    locked = true;
    for (NoScrollSpinBox *box : std::as_const(boxes)) {
        box->setReadOnly(true);
        stylerole::set(box, "locked", true);
    }
}

void TsFields::unlock()
{
    locked = false;
    for (NoScrollSpinBox *box : std::as_const(boxes)) {
        box->setReadOnly(false);
        stylerole::set(box, "locked", false);
    }
}

// A double-click into a locked field asks before the driver's values may be overridden; the
// double-click is consumed either way.
bool TsFields::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonDblClick || !locked)
        return QWidget::eventFilter(watched, event);
    const auto answer = prompts::question(
        this, QStringLiteral("Edit T/S Parameters"),
        QStringLiteral("You are about to manually override the Thiele/Small parameters.\nThis will "
                       "not update the driver database record.\n\nAllow editing?"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        unlock();
    return true;
}
