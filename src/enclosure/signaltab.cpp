#include "enclosure/signaltab.h"

#include "enclosure/enclosurecommands.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/signaltabeditor.h"
#include "enclosure/signaltabtexts.h"
#include "engine/amplifier.h"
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
#include <QSignalBlocker>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

using namespace enclosureui;

namespace {

const QSize kSketchSize(72, 22);

} // namespace

SignalTab::SignalTab(EnclosureDocument *doc, QWidget *parent)
    : QWidget(parent)
    , doc(doc)
{
    setObjectName(QStringLiteral("encSignalPanel"));
    buildUi();

    connect(doc, &EnclosureDocument::currentChanged, this, &SignalTab::refresh);
    connect(doc, &EnclosureDocument::reset, this, &SignalTab::refresh);
    connect(doc, &EnclosureDocument::modelChanged, this, [this](int index) {
        if (index == this->doc->currentIndex())
            refresh();
    });
    connect(doc, &EnclosureDocument::modelRemoved, this, &SignalTab::refresh);
    connect(list, &QListWidget::currentRowChanged, this, &SignalTab::showSelectedStage);
    connect(list, &QListWidget::itemChanged, this, &SignalTab::onItemChanged);
    // A drag has put the items in their new order when the move is reported.
    connect(list->model(), &QAbstractItemModel::rowsMoved, this, &SignalTab::onRowsDropped,
            Qt::QueuedConnection);
    connect(remove, &QPushButton::clicked, this, &SignalTab::removeSelected);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(editor, &SignalStageEditor::stageEdited, this, &SignalTab::onStageEdited);
    connect(editor, &SignalStageEditor::boxResonanceRequested, this, &SignalTab::onBoxResonance);
    connectAmplifierField(ratedPower, "rated power", &Amplifier::ratedPower_W);
    connectAmplifierField(ratedLoad, "rated load", &Amplifier::ratedLoad_ohm);
    connectAmplifierField(maxVoltage, "maximum voltage", &Amplifier::maxVoltage_Vrms);
    connectAmplifierField(maxCurrent, "maximum current", &Amplifier::maxCurrent_Arms);
    connect(Theme::instance(), &Theme::themeChanged, this, &SignalTab::refresh);

    refresh();
}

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
    subsonic->setTextFormat(Qt::PlainText);
    v->addWidget(subsonic);
    list = new QListWidget(column);
    list->setObjectName(QStringLiteral("encSignalStages"));
    list->setIconSize(kSketchSize);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setMinimumHeight(110);
    list->setToolTip(QStringLiteral("The stages in signal order, after the subsonic high-pass: "
                                    "drag to reorder, tick to switch a stage on"));
    v->addWidget(list, 1);

    add = new QToolButton(column);
    add->setObjectName(QStringLiteral("encSignalAdd"));
    add->setText(QStringLiteral("Add stage"));
    add->setPopupMode(QToolButton::InstantPopup);
    auto *addMenu = new QMenu(add);
    for (int kind = SignalStage::HighPass; kind <= SignalStage::Delay; ++kind) {
        QAction *a = addMenu->addAction(signaltab::kindName(kind));
        a->setObjectName(QStringLiteral("encSignalAdd%1").arg(kind));
        connect(a, &QAction::triggered, this, [this, kind] {
            if (doc->hasCurrent())
                addStage(signaltab::newStage(kind, doc->at(doc->currentIndex())),
                         QStringLiteral("Add ") + signaltab::kindName(kind).toLower());
        });
    }
    add->setMenu(addMenu);

    presets = new QToolButton(column);
    presets->setObjectName(QStringLiteral("encSignalPresets"));
    presets->setText(QStringLiteral("Presets"));
    presets->setPopupMode(QToolButton::InstantPopup);
    auto *presetMenu = new QMenu(presets);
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
    // Each preset only where the box has what it needs: a tuning, or a closed box's results.
    // An open baffle's dipole equalisation says its knee, floor and boost.
    connect(presetMenu, &QMenu::aboutToShow, this, [this, protect, transform, dipole] {
        const bool have = doc->hasCurrent();
        protect->setEnabled(have && signaltab::protectConePreset(doc->at(doc->currentIndex())));
        transform->setEnabled(have && signaltab::linkwitzPreset(doc->at(doc->currentIndex())));
        const double c = doc->speedOfSound();
        dipole->setEnabled(have && signaltab::dipolePreset(doc->at(doc->currentIndex()), c));
        dipole->setText(have ? signaltab::dipolePresetText(doc->at(doc->currentIndex()), c)
                             : QStringLiteral("Dipole equalisation"));
    });
    presets->setMenu(presetMenu);

    remove = new QPushButton(QStringLiteral("Remove"), column);
    remove->setObjectName(QStringLiteral("encSignalRemove"));
    up = new QPushButton(QStringLiteral("Up"), column);
    up->setObjectName(QStringLiteral("encSignalUp"));
    down = new QPushButton(QStringLiteral("Down"), column);
    down->setObjectName(QStringLiteral("encSignalDown"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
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
    const auto addRow = [&](const QString &caption, double max, int decimals, const QString &unit,
                            const char *name, const QString &tip) {
        WheelWhenFocusedSpinBox *box = mkWheelSpin(0, max, decimals, 1, unit, column);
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
    voltageLimit = mkValue(QString(), column);
    voltageLimit->setObjectName(QStringLiteral("encAmpVoltageLimit"));
    voltageLimit->setTextFormat(Qt::PlainText);
    voltageLimit->setToolTip(QStringLiteral("The lower of √(P·R) of the rating and the maximum "
                                            "voltage: the MAX SPL plot's amplifier line"));
    form->addRow(mkHeader(QStringLiteral("VOLTAGE LIMIT"), column), voltageLimit);
    return column;
}

void SignalTab::connectAmplifierField(WheelWhenFocusedSpinBox *box, const char *field,
                                      double Amplifier::*member)
{
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, field, member] {
        if (filling || !doc->hasCurrent())
            return;
        BoxModel m = doc->at(doc->currentIndex());
        takeValue(m.amplifier.*member, box);
        commit(m, QStringLiteral("Edit amplifier ") + QLatin1String(field),
               QStringLiteral("amplifier/") + QLatin1String(field));
    });
}

int SignalTab::selectedStage() const
{
    return list->currentRow();
}

void SignalTab::selectStage(int row)
{
    list->setCurrentRow(row);
}

void SignalTab::refresh()
{
    const bool have = doc->hasCurrent();
    for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(add),
                       static_cast<QWidget *>(presets), static_cast<QWidget *>(ratedPower),
                       static_cast<QWidget *>(ratedLoad), static_cast<QWidget *>(maxVoltage),
                       static_cast<QWidget *>(maxCurrent)})
        w->setEnabled(have);
    filling = true;
    if (!have) {
        list->clear();
        subsonic->clear();
        voltageLimit->clear();
        for (WheelWhenFocusedSpinBox *box : {ratedPower, ratedLoad, maxVoltage, maxCurrent})
            syncValue(box, 0);
    } else {
        const BoxModel &m = doc->at(doc->currentIndex());
        subsonic->setText(signaltab::subsonicSummary(m));
        refreshList(m);
        syncValue(ratedPower, m.amplifier.ratedPower_W);
        syncValue(ratedLoad, m.amplifier.ratedLoad_ohm);
        syncValue(maxVoltage, m.amplifier.maxVoltage_Vrms);
        syncValue(maxCurrent, m.amplifier.maxCurrent_Arms);
        const double v = amplifier::voltageLimit(m.amplifier);
        voltageLimit->setText(v > 0 ? QStringLiteral("%1 V RMS").arg(v, 0, 'f', 1)
                                    : QStringLiteral("open"));
    }
    filling = false;
    showSelectedStage();
}

// Items are rebuilt when the number of stages changed and otherwise updated in place, so that
// the selection and a drag in progress stay where they are.
void SignalTab::refreshList(const BoxModel &m)
{
    const QSignalBlocker block(list);
    const int selected = list->currentRow();
    if (list->count() != m.chain.size()) {
        list->clear();
        for (int i = 0; i < m.chain.size(); ++i)
            list->addItem(new QListWidgetItem);
    }
    const QColor ink = Theme::instance()->accent();
    for (int i = 0; i < m.chain.size(); ++i) {
        const SignalStage &s = m.chain[i];
        QListWidgetItem *item = list->item(i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsDragEnabled);
        item->setData(Qt::UserRole, i);
        item->setText(signaltab::stageSummary(s));
        item->setIcon(QIcon(signaltab::sketch(s, ink, kSketchSize)));
        item->setCheckState(s.enabled ? Qt::Checked : Qt::Unchecked);
    }
    list->setCurrentRow(std::min(selected, int(list->count()) - 1));
}

void SignalTab::showSelectedStage()
{
    const int row = selectedStage();
    const bool have =
        doc->hasCurrent() && row >= 0 && row < doc->at(doc->currentIndex()).chain.size();
    remove->setEnabled(have);
    up->setEnabled(have && row > 0);
    down->setEnabled(have && row + 1 < list->count());
    if (have)
        editor->setStage(doc->at(doc->currentIndex()).chain[row]);
    else
        editor->clear();
}

void SignalTab::commit(const BoxModel &m, const QString &text, const QString &mergeKey)
{
    if (!doc->hasCurrent())
        return;
    const int index = doc->currentIndex();
    const BoxModel &before = doc->at(index);
    if (m.chain == before.chain && m.amplifier == before.amplifier)
        return;
    doc->undoStack()->push(new EditModelCommand(doc, index, m, text, mergeKey));
}

void SignalTab::addStage(const SignalStage &s, const QString &text)
{
    BoxModel m = doc->at(doc->currentIndex());
    if (m.chain.size() >= signalchain::kMaxStages)
        return;
    const int row = selectedStage() >= 0 ? selectedStage() + 1 : int(m.chain.size());
    m.chain.insert(row, s);
    commit(m, text);
    selectStage(row);
}

void SignalTab::removeSelected()
{
    const int row = selectedStage();
    if (!doc->hasCurrent() || row < 0 || row >= doc->at(doc->currentIndex()).chain.size())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    const QString text =
        QStringLiteral("Remove ") + signaltab::kindName(m.chain[row].kind).toLower();
    m.chain.removeAt(row);
    commit(m, text);
    selectStage(std::min(row, int(m.chain.size()) - 1));
}

void SignalTab::moveSelected(int by)
{
    const int row = selectedStage();
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    const int to = row + by;
    if (row < 0 || row >= m.chain.size() || to < 0 || to >= m.chain.size())
        return;
    m.chain.move(row, to);
    commit(m, QStringLiteral("Move ") + signaltab::kindName(m.chain[to].kind).toLower());
    selectStage(to);
}

void SignalTab::onItemChanged(QListWidgetItem *item)
{
    const int row = list->row(item);
    if (filling || !doc->hasCurrent() || row < 0 ||
        row >= doc->at(doc->currentIndex()).chain.size())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    const bool on = item->checkState() == Qt::Checked;
    if (m.chain[row].enabled == on)
        return;
    m.chain[row].enabled = on;
    commit(m, QStringLiteral("Switch %1 %2")
                  .arg(signaltab::kindName(m.chain[row].kind).toLower(),
                       on ? QStringLiteral("on") : QStringLiteral("off")));
}

// The items carry the index of their stage before the drag: their order now is the new order.
void SignalTab::onRowsDropped()
{
    if (filling || !doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    if (list->count() != m.chain.size())
        return;
    QList<SignalStage> reordered;
    for (int i = 0; i < list->count(); ++i) {
        const int from = list->item(i)->data(Qt::UserRole).toInt();
        if (from < 0 || from >= m.chain.size())
            return refresh();
        reordered.append(m.chain[from]);
    }
    const int selected = selectedStage();
    m.chain = reordered;
    commit(m, QStringLiteral("Reorder signal chain"));
    refresh();
    selectStage(selected);
}

void SignalTab::onStageEdited(const SignalStage &s, const QString &field)
{
    const int row = selectedStage();
    if (!doc->hasCurrent() || row < 0 || row >= doc->at(doc->currentIndex()).chain.size())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    SignalStage edited = s;
    edited.enabled = m.chain[row].enabled;
    m.chain[row] = edited;
    commit(m, QStringLiteral("Edit %1 %2").arg(signaltab::kindName(s.kind).toLower(), field),
           QStringLiteral("chain/%1/%2").arg(row).arg(field));
}

void SignalTab::onBoxResonance()
{
    const int row = selectedStage();
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    const auto lt = signaltab::linkwitzPreset(m);
    if (!lt || row < 0 || row >= m.chain.size())
        return;
    m.chain[row].f0_Hz = lt->f0_Hz;
    m.chain[row].q0 = lt->q0;
    commit(m, QStringLiteral("Take the box's resonance"));
}
