/*
 * Edits the signal chain and amplifier limits of the document's current model. Each edit copies
 * that model, changes the copy and passes it to commit, which pushes an undoable command; the
 * document's signals then lead to refresh, which rewrites the controls from the model. The list's
 * current row is the selected stage, and the editor shows that stage. While refresh fills the
 * controls, the shared filling flag keeps their change signals from being taken for edits.
 */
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

// Connects everything before the first refresh, which brings the controls into line with whatever
// the document already holds.
SignalTab::SignalTab(EnclosureDocument *doc, QWidget *parent)
    : QWidget(parent)
    , doc(doc)
{
    setObjectName(QStringLiteral("encSignalPanel"));
    buildUi();

    connect(doc, &EnclosureDocument::currentChanged, this, &SignalTab::refresh);
    connect(doc, &EnclosureDocument::reset, this, &SignalTab::refresh);
    // Changes to models other than the current one do not concern this tab. The lambda captures
    // only this, so it reaches the document through the member rather than the parameter of the
    // same name.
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
    // The name given here ends up in both the undo text and the merge key, so it has to differ for
    // each field.
    connectAmplifierField(ratedPower, "rated power", &Amplifier::ratedPower_W);
    connectAmplifierField(ratedLoad, "rated load", &Amplifier::ratedLoad_ohm);
    connectAmplifierField(maxVoltage, "maximum voltage", &Amplifier::maxVoltage_Vrms);
    connectAmplifierField(maxCurrent, "maximum current", &Amplifier::maxCurrent_Arms);
    // The stage sketches are drawn in the theme's accent colour and have to be drawn again when it
    // changes.
    connect(Theme::instance(), &Theme::themeChanged, this, &SignalTab::refresh);

    refresh();
}

// The member pointer selects the amplifier field, so one handler serves all four boxes.
void SignalTab::connectAmplifierField(WheelWhenFocusedSpinBox *box, const char *field,
                                      double Amplifier::*member)
{
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, field, member] {
        // Values written by refresh arrive here too and must not become undo steps.
        if (filling || !doc->hasCurrent())
            return;
        BoxModel m = doc->at(doc->currentIndex());
        takeValue(m.amplifier.*member, box);
        // The key is made from the field, for example "amplifier/rated load", which keeps edits of
        // different fields distinguishable to the command.
        commit(m, QStringLiteral("Edit amplifier ") + QLatin1String(field),
               QStringLiteral("amplifier/") + QLatin1String(field));
    });
}

// Gives -1 when no stage is selected, so callers check the row before indexing the chain.
int SignalTab::selectedStage() const
{
    return list->currentRow();
}

// A row of -1 clears the selection. A change of row reaches showSelectedStage through the list's
// signal.
void SignalTab::selectStage(int row)
{
    list->setCurrentRow(row);
}

// Rewrites the whole tab from the document and is fit to be called at any time, with or without a
// current model.
void SignalTab::refresh()
{
    const bool have = doc->hasCurrent();
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(add),
                       static_cast<QWidget *>(presets), static_cast<QWidget *>(ratedPower),
                       static_cast<QWidget *>(ratedLoad), static_cast<QWidget *>(maxVoltage),
                       static_cast<QWidget *>(maxCurrent)})
        w->setEnabled(have);
    // Raised before the first control is written and lowered after the last, on both branches
    // below.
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
        // A limit that is not above zero means the amplifier sets none, shown as "open"; 28.28
        // reads "28.3 V RMS".
        const double v = amplifier::voltageLimit(m.amplifier);
        voltageLimit->setText(v > 0 ? QStringLiteral("%1 V RMS").arg(v, 0, 'f', 1)
                                    : QStringLiteral("open"));
    }
    filling = false;
    // Called directly because refreshList blocks the list's signals, so a changed selection would
    // not reach the editor by itself.
    showSelectedStage();
}

// Items are rebuilt when the number of stages changed and otherwise updated in place, so that
// the selection and a drag in progress stay where they are.
void SignalTab::refreshList(const BoxModel &m)
{
    // Setting texts, icons and ticks would otherwise emit itemChanged for each item, and clearing
    // the list would emit a row change.
    const QSignalBlocker block(list);
    // Read before the list may be cleared, which resets the current row to -1.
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
        // Items are not drop targets themselves, so a dragged stage lands between two others
        // instead of on top of one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsDragEnabled);
        // Records which stage the item stands for. onRowsDropped reads the new order from these
        // numbers, so they have to match the chain again after every refresh.
        item->setData(Qt::UserRole, i);
        item->setText(signaltab::stageSummary(s));
        item->setIcon(QIcon(signaltab::sketch(s, ink, kSketchSize)));
        item->setCheckState(s.enabled ? Qt::Checked : Qt::Unchecked);
    }
    // Keeps the row within the list: with row 2 selected and two stages left, row 1 is chosen. An
    // empty list or no selection gives -1.
    list->setCurrentRow(std::min(selected, int(list->count()) - 1));
}

// The row is checked against the chain as well as for being selected, because the list and the
// document can differ for a moment while a change is under way.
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

// The common way for this tab's edits to reach the undo stack.
void SignalTab::commit(const BoxModel &m, const QString &text, const QString &mergeKey)
{
    if (!doc->hasCurrent())
        return;
    const int index = doc->currentIndex();
    const BoxModel &before = doc->at(index);
    // An edit that changes nothing leaves no undo step. Only the chain and the amplifier are
    // compared, so a change to another field alone would be dropped here.
    if (m.chain == before.chain && m.amplifier == before.amplifier)
        return;
    // The stack takes ownership of the command and runs it at once, so the document has changed
    // when this returns. Callers rely on that when they select a row afterwards.
    doc->undoStack()->push(new EditModelCommand(doc, index, m, text, mergeKey));
}

// Needs a current model; refresh disables the add and presets buttons while there is none.
void SignalTab::addStage(const SignalStage &s, const QString &text)
{
    BoxModel m = doc->at(doc->currentIndex());
    if (m.chain.size() >= signalchain::kMaxStages)
        return;
    // The new stage goes right after the selected one: with row 0 selected it becomes row 1.
    // Without a selection it goes to the end.
    const int row = selectedStage() >= 0 ? selectedStage() + 1 : int(m.chain.size());
    m.chain.insert(row, s);
    commit(m, text);
    // Selected only after the commit, since the row does not exist in the list before it.
    selectStage(row);
}

void SignalTab::removeSelected()
{
    const int row = selectedStage();
    if (!doc->hasCurrent() || row < 0 || row >= doc->at(doc->currentIndex()).chain.size())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    // The name is taken before the removal, after which the same index means the next stage or
    // none.
    const QString text =
        QStringLiteral("Remove ") + signaltab::kindName(m.chain[row].kind).toLower();
    m.chain.removeAt(row);
    commit(m, text);
    // The stage that moved up into the gap becomes selected. Removing row 2 of three selects row
    // 1, and removing the only stage leaves -1.
    selectStage(std::min(row, int(m.chain.size()) - 1));
}

// Moves the selected stage by one place, with -1 towards the start of the chain and 1 towards its
// end; a move past either end does nothing.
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
    // After the move the stage sits at the target index, so its name is read from there.
    commit(m, QStringLiteral("Move ") + signaltab::kindName(m.chain[to].kind).toLower());
    // The selection follows the stage, so repeated clicks keep moving the same one.
    selectStage(to);
}

// The list reports any change of an item's data here, not just a tick, so the tick is compared
// with the stage before anything is committed.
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
    // Runs from the event loop, after the list has finished its own move, so the items can be
    // rewritten here.
    if (filling || !doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    // The chain may have changed between the drop and this queued call; with differing counts the
    // recorded indices no longer fit.
    if (list->count() != m.chain.size())
        return;
    QList<SignalStage> reordered;
    for (int i = 0; i < list->count(); ++i) {
        // For stages A, B and C, dragging C to the top leaves the recorded indices 2, 0, 1, which
        // rebuilds the chain as C, A, B.
        const int from = list->item(i)->data(Qt::UserRole).toInt();
        if (from < 0 || from >= m.chain.size())
            return refresh();
        reordered.append(m.chain[from]);
    }
    const int selected = selectedStage();
    m.chain = reordered;
    commit(m, QStringLiteral("Reorder signal chain"));
    // Numbers the items afresh even when the order came out the same and commit pushed nothing.
    refresh();
    selectStage(selected);
}

// Replaces the selected stage with the editor's version, apart from its on/off state.
void SignalTab::onStageEdited(const SignalStage &s, const QString &field)
{
    const int row = selectedStage();
    if (!doc->hasCurrent() || row < 0 || row >= doc->at(doc->currentIndex()).chain.size())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    SignalStage edited = s;
    // The tick in the list decides whether a stage is on, so the model's value is kept over
    // whatever the editor's copy holds.
    edited.enabled = m.chain[row].enabled;
    m.chain[row] = edited;
    // The key combines row and field, so edits of the same field in two different stages get
    // different keys.
    commit(m, QStringLiteral("Edit %1 %2").arg(signaltab::kindName(s.kind).toLower(), field),
           QStringLiteral("chain/%1/%2").arg(row).arg(field));
}

// Copies the frequency and Q of the Linkwitz preset for this model into the selected stage and
// leaves its other settings alone.
void SignalTab::onBoxResonance()
{
    const int row = selectedStage();
    if (!doc->hasCurrent())
        return;
    BoxModel m = doc->at(doc->currentIndex());
    const auto lt = signaltab::linkwitzPreset(m);
    // Without a preset for this model, or without a selected stage, nothing changes.
    if (!lt || row < 0 || row >= m.chain.size())
        return;
    m.chain[row].f0_Hz = lt->f0_Hz;
    m.chain[row].q0 = lt->q0;
    commit(m, QStringLiteral("Take the box's resonance"));
}
