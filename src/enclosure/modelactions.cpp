/*
 * Carries out the user's actions on the list of models, nearly all of them as commands on the
 * document's undo stack. The usual path is to copy a model, change the copy, and push a command
 * that holds it, so the document is not altered in between. Colours and automatic names are
 * settled before the push and so belong to the same step. A name is first rebuilt by
 * refreshAutoName and then numbered against the other models; the reverse order would lose the
 * number.
 */
#include "enclosure/modelactions.h"

#include "enclosure/enclosurecommands.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/modelnames.h"
#include "engine/lineedits.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"

#include <QUndoStack>

#include <algorithm>
#include <numeric>

ModelActions::ModelActions(EnclosureDocument *document, QWidget *parentForDialogs, QObject *parent)
    : QObject(parent)
    , doc(document)
    , dialogParent(parentForDialogs)
{}

// Names already shown are not rebuilt here; the new lookup is used the next time refreshAutoName
// runs.
void ModelActions::setDriverNames(DriverNames names)
{
    driverNames = std::move(names);
}

// Asks whether n more models fit, and tells the user if they do not. With one place left, n = 1
// passes and n = 2 is refused as a whole. append makes no such check itself, so it must be asked
// first.
bool ModelActions::mayAddModels(int n)
{
    if (doc->count() + n <= EnclosureDocument::kMaxProjectModels)
        return true;
    prompts::warning(dialogParent, QStringLiteral("Too many models"),
                     QStringLiteral("A project holds at most %1 models, and the page has %2. "
                                    "Remove some before adding more.")
                         .arg(EnclosureDocument::kMaxProjectModels)
                         .arg(doc->count()));
    return false;
}

void ModelActions::add()
{
    if (mayAddModels(1))
        append(BoxModel(), QStringLiteral("Add model"));
}

// Takes the model by value, since it gets its own colour and perhaps another name before it goes
// to the end of the list.
void ModelActions::append(BoxModel m, const QString &action)
{
    m.color = nextColor();
    refreshAutoName(m);
    m.name = modelnames::numbered(m.name, modelnames::namesOf(doc->models()));
    doc->undoStack()->push(new InsertModelCommand(doc, doc->count(), m, action));
}

void ModelActions::duplicate()
{
    if (!doc->hasCurrent() || !mayAddModels(1))
        return;
    BoxModel copy = doc->at(doc->currentIndex());
    copy.color = nextColor();
    // Only a name the user chose gets the suffix. An automatic one is rebuilt from the model's
    // data just below, then numbered to differ from the original's.
    if (!copy.autoName)
        copy.name += QStringLiteral(" (copy)");
    refreshAutoName(copy);
    copy.name = modelnames::numbered(copy.name, modelnames::namesOf(doc->models()));
    // Index + 1 places the copy directly after its original.
    doc->undoStack()->push(new InsertModelCommand(doc, doc->currentIndex() + 1, copy,
                                                  QStringLiteral("Duplicate model")));
}

void ModelActions::remove()
{
    // One step of the history: Undo brings the model back in its place.
    if (doc->hasCurrent())
        doc->undoStack()->push(
            new RemoveModelCommand(doc, doc->currentIndex(), QStringLiteral("Remove model")));
}

void ModelActions::rename()
{
    if (!doc->hasCurrent())
        return;
    const int index = doc->currentIndex();
    bool ok = false;
    const QString text = prompts::getText(dialogParent, QStringLiteral("Rename Model"),
                                          QStringLiteral("Name:"), doc->at(index).name, &ok);
    const QString name = text.trimmed();
    // A name of spaces only is empty after trimming and counts as a cancelled dialog.
    if (!ok || name.isEmpty())
        return;
    BoxModel m = doc->at(index);
    // Confirming the same name still makes a step if it was automatic, because it then becomes the
    // user's own.
    if (m.name == name && !m.autoName)
        return;
    m.name = name;
    // From now on refreshAutoName leaves the name alone, whatever happens to the volume, type or
    // driver.
    m.autoName = false;
    doc->undoStack()->push(new EditModelCommand(doc, index, m, QStringLiteral("Rename model")));
}

// Pushes no command, so choosing a model is not itself a step to undo.
void ModelActions::select(int row)
{
    doc->select(row);
}

// Works on the given index, which need not be the current model.
void ModelActions::toggleVisibility(int index)
{
    if (!doc->isValidIndex(index))
        return;
    BoxModel m = doc->at(index);
    m.visible = !m.visible;
    // m.visible is already flipped here, so the text names the state being switched to.
    doc->undoStack()->push(new EditModelCommand(
        doc, index, m, m.visible ? QStringLiteral("Show model") : QStringLiteral("Hide model")));
}

void ModelActions::chooseColour(int index)
{
    if (!doc->isValidIndex(index))
        return;
    const QColor chosen =
        prompts::getColor(doc->at(index).color, dialogParent, QStringLiteral("Choose plot colour"));
    // An invalid colour means that none was chosen.
    if (!chosen.isValid())
        return;
    BoxModel m = doc->at(index);
    m.color = chosen;
    doc->undoStack()->push(new EditModelCommand(doc, index, m, QStringLiteral("Change colour")));
}

// Turns a new row order into a single move, and returns true only if a step was pushed. order[i]
// is the old index of the model now at row i, and must hold each index from 0 to count - 1 once.
// For 1, 2, 0 the try with from = 0 moves it to row 2 and matches. A full reversal, 2, 1, 0, fits
// no single move and gives false.
bool ModelActions::reorder(const QList<int> &order)
{
    const int count = doc->count();
    QList<int> identity(count);
    std::iota(identity.begin(), identity.end(), 0);
    if (order.size() != count || order == identity)
        return false;
    // Tries each model as the one that moved, with its place in order as the target. A swap of
    // neighbours could be read either way; the lower index wins.
    for (int from = 0; from < count; ++from) {
        QList<int> moved = identity;
        moved.move(from, int(order.indexOf(from)));
        if (moved == order) {
            doc->undoStack()->push(new MoveModelCommand(doc, from, int(order.indexOf(from)),
                                                        QStringLiteral("Move model")));
            return true;
        }
    }
    // Anything but one move would not come from a drag.
    return false;
}

void ModelActions::setEnclosureType(int type)
{
    // A negative type stands for no choice and changes nothing.
    if (!doc->hasCurrent() || type < 0)
        return;
    BoxModel m = doc->at(doc->currentIndex());
    m.encType = type;
    // An open baffle needs a board to stand on: one a woofer fits on, until the user sizes it.
    if (type == BoxModel::OpenBaffle) {
        // Written as a negation so that NaN gets the default as well as zero or less. Width and
        // height are tested separately, so a size the user has set is kept.
        if (!(m.design.width_mm > 0))
            m.design.width_mm = 500;
        if (!(m.design.height_mm > 0))
            m.design.height_mm = 900;
    }
    // A model that becomes a line or horn without a line gets one sized for its driver, in the
    // same step.
    if (isLineType(type) && m.line.segments.isEmpty())
        m.line = lineedits::starterLine(m, type);
    // The type, any starting sizes and the new name travel in one model, so a single Undo takes
    // them all back.
    commitEdit(m, QStringLiteral("Change enclosure type"));
}

// Puts an edited copy of the current model into the document. With an empty action the changed
// keys supply both the step's text and its merge key, so repeated edits of the same fields can
// join. A named action carries no merge key and stands as a step of its own.
void ModelActions::commitEdit(const BoxModel &edited, const QString &action)
{
    if (!doc->hasCurrent())
        return;
    const int index = doc->currentIndex();
    BoxModel m = edited;
    // Done before the comparison below, so that the model compared and stored already has the name
    // that fits its new values.
    refreshAutoName(m);
    // An automatic name that another model already shows is numbered, so the two stay apart.
    if (m.autoName)
        m.name = modelnames::numbered(m.name, modelnames::namesOf(doc->models(), index));
    const QStringList keys = enclosurecommands::changedKeys(doc->at(index), m);
    if (keys.isEmpty()) {
        // Nothing the file would hold changed: no step, but the derived block is refreshed.
        doc->setModelAt(index, m);
        return;
    }
    if (action.isEmpty())
        doc->undoStack()->push(new EditModelCommand(
            doc, index, m, enclosurecommands::editText(keys), keys.join(QLatin1Char(','))));
    else
        doc->undoStack()->push(new EditModelCommand(doc, index, m, action));
}

void ModelActions::refreshAutoName(BoxModel &m) const
{
    // A name given by the user is never touched.
    if (!m.autoName)
        return;
    // The lookup may be unset; that case and an unknown driver both end in the plain word
    // "Driver".
    QString driver = driverNames ? driverNames(m.driverId) : QString();
    if (driver.isEmpty())
        driver = QStringLiteral("Driver");

    // A line's size lives on its LINE tab, whose edits do not rename it: the name gives the
    // kind alone.
    if (isLineType(m.encType)) {
        // FLH is what remains after the three other line types, so a new line type would need its
        // own branch here.
        const QString kind = m.encType == BoxModel::TransmissionLine ? QStringLiteral("TL")
                             : m.encType == BoxModel::MassLoadedLine ? QStringLiteral("MLTL")
                             : m.encType == BoxModel::TappedHorn     ? QStringLiteral("tapped horn")
                                                                     : QStringLiteral("FLH");
        m.name = QStringLiteral("%1 / %2").arg(driver, kind);
        return;
    }
    QString volume;
    QString type;
    switch (m.encType) {
    case BoxModel::InfiniteBaffle:
        volume = QStringLiteral("IB");
        type = QStringLiteral("IB");
        break;
    // A plain baffle of 500 by 900 mm is named "Driver / 500×900 mm / OB" when no driver name is
    // found.
    case BoxModel::OpenBaffle:
        // The baffle's size stands where a box has its volume.
        volume = QStringLiteral("%1×%2 mm")
                     .arg(QString::number(m.design.width_mm, 'f', 0),
                          QString::number(m.design.height_mm, 'f', 0));
        type = m.design.baffleFrame == BoxDesign::HFrame   ? QStringLiteral("H-frame")
               : m.design.baffleFrame == BoxDesign::UFrame ? QStringLiteral("U-frame")
                                                           : QStringLiteral("OB");
        break;
    case BoxModel::Bandpass4:
    case BoxModel::Bandpass6:
        // Rear volume first, then front: 20 and 35 litres give "20+35 L".
        volume = QStringLiteral("%1+%2 L").arg(QString::number(m.volumeL, 'f', 0),
                                               QString::number(m.volumeFront_L, 'f', 0));
        type = m.encType == BoxModel::Bandpass4 ? QStringLiteral("BP4") : QStringLiteral("BP6");
        break;
    // Boxes with one volume; a type that is neither vented nor passive radiator is called sealed.
    default:
        volume = QStringLiteral("%1 L").arg(QString::number(m.volumeL, 'f', 0));
        type = m.encType == BoxModel::Vented            ? QStringLiteral("vented")
               : m.encType == BoxModel::PassiveRadiator ? QStringLiteral("PR")
                                                        : QStringLiteral("sealed");
        break;
    }
    // Lines and horns have returned above and never get this suffix. A vented isobaric box of 24.6
    // L ends as "Driver / 25 L / vented iso".
    if (m.mounting == BoxModel::Isobaric)
        type += QStringLiteral(" iso");
    m.name = QStringLiteral("%1 / %2 / %3").arg(driver, volume, type);
}

// Gives the first palette colour that no model uses, hidden models included, so a removed model's
// colour becomes free again. Once all are taken it goes round by the number of models: with 8
// colours and 9 models it returns palette[1].
QColor ModelActions::nextColor() const
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    // Also keeps the remainder at the end from dividing by zero.
    if (palette.isEmpty())
        return QColor(QStringLiteral("#D97706"));
    const QList<BoxModel> &models = doc->models();
    for (const QColor &c : palette) {
        const bool used = std::any_of(models.begin(), models.end(),
                                      [&](const BoxModel &m) { return m.color == c; });
        if (!used)
            return c;
    }
    return palette[models.size() % palette.size()];
}
