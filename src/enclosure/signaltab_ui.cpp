/*
 * Builds the widgets of the signal tab as three columns side by side: the chain list with its
 * buttons, the editor of the selected stage, and the amplifier fields. Widgets that are needed
 * again after building are kept in members, and the value labels start empty. The two menus are
 * where this code reaches the document: on a click they look up the current model, have the
 * signaltab functions make a stage that fits it, and pass that stage to addStage.
 */
#include "enclosure/signaltab.h"

#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/signaltabeditor.h"
#include "enclosure/signaltabtexts.h"
#include "engine/signalchain.h"
#include "widgets/numericinputs.h"
#include "widgets/theme.h"

#include <QAbstractItemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

// The list draws its icons at most this large, so a sketch painted at the same size is shown
// without scaling.
const QSize kSketchSize(72, 22);

} // namespace

// The chain column has the one stretch factor, so spare width goes to the list while the editor
// and the amplifier keep their preferred width. Those two are aligned to the top; without that the
// layout would stretch them over the tab's full height, and the editor's own height varies as its
// rows are shown and hidden.
void SignalTab::buildUi()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(16);
    layout->addWidget(buildChainColumn(), 1);
    layout->addWidget(mkVerticalRule(this));
    editor = new SignalStageEditor(this);
    layout->addWidget(editor, 0, Qt::AlignTop);
    layout->addWidget(mkVerticalRule(this));
    layout->addWidget(buildAmplifierColumn(), 0, Qt::AlignTop);
}

QWidget *SignalTab::buildChainColumn()
{
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(mkHeader(QStringLiteral("SIGNAL CHAIN"), column));
    subsonic = mkValue(QString(), column);
    subsonic->setObjectName(QStringLiteral("encSignalSubsonic"));
    // Plain text keeps QLabel from guessing at markup, so the summary appears character for
    // character.
    subsonic->setTextFormat(Qt::PlainText);
    v->addWidget(subsonic);
    list = new QListWidget(column);
    list->setObjectName(QStringLiteral("encSignalStages"));
    list->setIconSize(kSketchSize);
    // With InternalMove a drop reorders the rows of the widget itself. The document's chain does
    // not change by that alone, so the new row order has to be carried over to it after each drop.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setMinimumHeight(110);
    list->setToolTip(QStringLiteral("The stages in signal order, after the subsonic high-pass: "
                                    "drag to reorder, tick to switch a stage on"));
    v->addWidget(list, 1);

    add = new QToolButton(column);
    add->setObjectName(QStringLiteral("encSignalAdd"));
    add->setText(QStringLiteral("Add stage"));
    // InstantPopup opens the menu on the press; the button has no action of its own, so nothing
    // would happen on a click without the menu.
    add->setPopupMode(QToolButton::InstantPopup);
    add->setMenu(buildAddMenu(add));

    presets = new QToolButton(column);
    presets->setObjectName(QStringLiteral("encSignalPresets"));
    presets->setText(QStringLiteral("Presets"));
    presets->setPopupMode(QToolButton::InstantPopup);
    presets->setMenu(buildPresetMenu(presets));

    remove = new QPushButton(QStringLiteral("Remove"), column);
    remove->setObjectName(QStringLiteral("encSignalRemove"));
    up = new QPushButton(QStringLiteral("Up"), column);
    up->setObjectName(QStringLiteral("encSignalUp"));
    down = new QPushButton(QStringLiteral("Down"), column);
    down->setObjectName(QStringLiteral("encSignalDown"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // The casts give the braced list one element type. QToolButton and QPushButton pointers mixed
    // in it would leave the loop's type without a deduction.
    for (QWidget *w :
         {static_cast<QWidget *>(add), static_cast<QWidget *>(presets),
          static_cast<QWidget *>(remove), static_cast<QWidget *>(up), static_cast<QWidget *>(down)})
        buttons->addWidget(w);
    buttons->addStretch();
    v->addLayout(buttons);
    return column;
}

QWidget *SignalTab::buildAmplifierColumn()
{
    auto *column = new QWidget(this);
    auto *form = new QFormLayout(column);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(3);
    form->addRow(mkHeader(QStringLiteral("AMPLIFIER"), column));
    // Makes one amplifier row and returns its box for the member to keep. The name is a plain C
    // string read as Latin-1, while captions and units are QStrings because they may hold
    // characters such as Ω.
    const auto addRow = [&](const QString &caption, double max, int decimals, const QString &unit,
                            const char *name, const QString &tip) {
        WheelWhenFocusedSpinBox *box = mkWheelSpin(0, max, decimals, 1, unit, column);
        // Qt shows the special text in place of number and unit when the box is at its minimum.
        // The minimum here is 0, so 0 W reads "open" and 1 W reads "1 W"; raising the minimum
        // would move that meaning to another value.
        box->setSpecialValueText(QStringLiteral("open"));
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(tip);
        box->setFixedHeight(26);
        QLabel *label = mkHeader(caption, column);
        label->setToolTip(tip);
        form->addRow(label, box);
        return box;
    };
    ratedPower = addRow(QStringLiteral("RATED POWER"), 1e6, 0, QStringLiteral(" W"), "encAmpPower",
                        QStringLiteral("Continuous sine power per channel into the load below, "
                                       "W RMS; open when 0"));
    ratedLoad = addRow(QStringLiteral("INTO"), 1000, 1, QStringLiteral(" Ω"), "encAmpLoad",
                       QStringLiteral("The load of that rating, ohm"));
    maxVoltage =
        addRow(QStringLiteral("MAX VOLTAGE"), 1e4, 1, QStringLiteral(" V RMS"), "encAmpVoltage",
               QStringLiteral("Largest output voltage per channel, V RMS of a sine; "
                              "open when 0"));
    maxCurrent =
        addRow(QStringLiteral("MAX CURRENT"), 1e4, 1, QStringLiteral(" A RMS"), "encAmpCurrent",
               QStringLiteral("Largest output current per channel, A RMS of a sine; "
                              "open when 0"));
    // The label is output only. As an example of the rule in its tooltip, 200 W into 8 Ω gives
    // √1600 = 40 V, so a maximum voltage of 35 V would be the lower figure and one of 50 V would
    // leave 40 V.
    voltageLimit = mkValue(QString(), column);
    voltageLimit->setObjectName(QStringLiteral("encAmpVoltageLimit"));
    voltageLimit->setTextFormat(Qt::PlainText);
    voltageLimit->setToolTip(QStringLiteral("The lower of √(P·R) of the rating and the maximum "
                                            "voltage: the MAX SPL plot's amplifier line"));
    form->addRow(mkHeader(QStringLiteral("VOLTAGE LIMIT"), column), voltageLimit);
    return column;
}

// One entry per kind of stage, each adding a new stage with its defaults for the current model.
QMenu *SignalTab::buildAddMenu(QWidget *owner)
{
    auto *addMenu = new QMenu(owner);
    // The loop counts through the enumerators, so the kinds must stay contiguous from HighPass to
    // Delay. A kind placed outside that span gets no entry, and the object names carry the numeric
    // kind, so renumbering changes them too.
    for (int kind = SignalStage::HighPass; kind <= SignalStage::Delay; ++kind) {
        QAction *a = addMenu->addAction(signaltab::kindName(kind));
        a->setObjectName(QStringLiteral("encSignalAdd%1").arg(kind));
        // The kind is captured by value because the loop variable is gone when the entry is
        // clicked. The model is looked up at the click, not when the menu is built, so the
        // defaults suit whichever model is current then.
        connect(a, &QAction::triggered, this, [this, kind] {
            if (doc->hasCurrent())
                addStage(signaltab::newStage(kind, doc->at(doc->currentIndex())),
                         QStringLiteral("Add ") + signaltab::kindName(kind).toLower());
        });
    }
    return addMenu;
}

// The presets, each only where the box has what it needs: a tuning, or a closed box's results;
// an open baffle's dipole equalisation says its knee, floor and boost.
QMenu *SignalTab::buildPresetMenu(QWidget *owner)
{
    auto *presetMenu = new QMenu(owner);
    QAction *protect =
        presetMenu->addAction(QStringLiteral("Protect the cone: high-pass at 0.8·fb, 4th order"));
    protect->setObjectName(QStringLiteral("encSignalPresetProtect"));
    QAction *transform =
        presetMenu->addAction(QStringLiteral("Linkwitz transform to f₀ = 20 Hz, Q 0.707"));
    transform->setObjectName(QStringLiteral("encSignalPresetLinkwitz"));
    QAction *dipole = presetMenu->addAction(QStringLiteral("Dipole equalisation"));
    dipole->setObjectName(QStringLiteral("encSignalPresetDipole"));
    connect(dipole, &QAction::triggered, this, [this] {
        if (!doc->hasCurrent())
            return;
        const BoxModel &m = doc->at(doc->currentIndex());
        // The preset is worked out again on the click and may still be empty, so the optional is
        // tested before it is dereferenced, whatever the entry's enabled state. The two handlers
        // below do the same.
        if (const auto s = signaltab::dipolePreset(m, doc->speedOfSound()))
            addStage(*s, QStringLiteral("Add dipole equalisation"));
    });
    connect(protect, &QAction::triggered, this, [this] {
        if (!doc->hasCurrent())
            return;
        if (const auto s = signaltab::protectConePreset(doc->at(doc->currentIndex())))
            addStage(*s, QStringLiteral("Add protective high-pass"));
    });
    connect(transform, &QAction::triggered, this, [this] {
        if (!doc->hasCurrent())
            return;
        if (const auto s = signaltab::linkwitzPreset(doc->at(doc->currentIndex())))
            addStage(*s, QStringLiteral("Add Linkwitz transform"));
    });
    // The entries are brought up to date each time the menu opens, since the current model may
    // have changed since the last time. An entry is enabled exactly when its preset function
    // returns a stage, so the conditions live in those functions and need no copy here.
    connect(presetMenu, &QMenu::aboutToShow, this, [this, protect, transform, dipole] {
        const bool have = doc->hasCurrent();
        // The order of the operands matters: without a current model, && stops before currentIndex
        // is used to look one up. The conditional for the dipole text below guards its lookup in
        // the same way.
        protect->setEnabled(have && signaltab::protectConePreset(doc->at(doc->currentIndex())));
        transform->setEnabled(have && signaltab::linkwitzPreset(doc->at(doc->currentIndex())));
        const double c = doc->speedOfSound();
        dipole->setEnabled(have && signaltab::dipolePreset(doc->at(doc->currentIndex()), c));
        dipole->setText(have ? signaltab::dipolePresetText(doc->at(doc->currentIndex()), c)
                             : QStringLiteral("Dipole equalisation"));
    });
    return presetMenu;
}
