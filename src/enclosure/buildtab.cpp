/*
 * Keeps the build page and the current model in step, and saves the cut plan. An edit in any
 * connected control runs onEdited, which reads the controls into a copy of the model and pushes
 * one undo command if something differs. Document signals run refresh, which fills the controls
 * from the model, computes the box anew and shows it. The computed build stays in shown, and
 * savePlan exports from there, so the file matches what the page last computed.
 */
#include "enclosure/buildtab.h"

#include "enclosure/enclosurecommands.h"
#include "enclosure/enclosuredocument.h"
#include "enclosure/enclosurewidget_parts.h"
#include "engine/boxmodelio.h"
#include "engine/cutplanexport.h"
#include "engine/userfile.h"
#include "widgets/lastfolder.h"
#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/savepath.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QUndoStack>

using namespace enclosureui;

namespace {

// Choices are stored by their item data, not their position in the list. With no current item the
// data is invalid and this gives 0.
int dataOf(const QComboBox *combo)
{
    return combo->currentData().toInt();
}

} // namespace

BuildTab::BuildTab(EnclosureDocument *doc, QWidget *parent)
    : QWidget(parent)
    , doc(doc)
{
    setObjectName(QStringLiteral("encBuildPanel"));
    // Has to come first: the height loops and connectControls below work on the controls it
    // creates.
    buildUi();
    // The page's one input height, as on the other parameter tabs.
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->setFixedHeight(26);
    for (QComboBox *combo : findChildren<QComboBox *>())
        combo->setFixedHeight(26);
    connectControls();
    connect(doc, &EnclosureDocument::currentChanged, this, &BuildTab::refresh);
    connect(doc, &EnclosureDocument::reset, this, &BuildTab::refresh);
    connect(doc, &EnclosureDocument::modelRemoved, this, &BuildTab::refresh);
    // Edits to other models are ignored, since the page shows only the current one. The lambda
    // captures just this, so the member is named in full to tell it from the constructor's
    // parameter.
    connect(doc, &EnclosureDocument::modelChanged, this, [this](int index) {
        if (index == this->doc->currentIndex())
            refresh();
    });
    // The connections above report only later changes, so the first state is loaded here.
    refresh();
}

// All value controls lead to the same slot, which reads the whole page each time. A new control
// therefore needs a connection here and a line in onEdited, or its edits are lost.
void BuildTab::connectControls()
{
    for (QComboBox *combo : {size.fit, size.ratio, size.outer, walls.braces, plan.joint})
        connect(combo, &QComboBox::currentIndexChanged, this, &BuildTab::onEdited);
    for (WheelWhenFocusedSpinBox *box :
         {size.ratioW,   size.ratioH,      size.ratioD,      size.width,         size.height,
          size.depth,    walls.baffle,     walls.back,       walls.side,         walls.topBottom,
          walls.divider, walls.braceWidth, walls.braceThick, walls.bracePercent, walls.displacement,
          walls.cutout,  plan.sheetW,      plan.sheetH,      plan.kerf,          plan.driverX,
          plan.driverY,  plan.bandTop,     plan.distance})
        connect(box, &QDoubleSpinBox::valueChanged, this, &BuildTab::onEdited);
    connect(walls.braceCount, &QSpinBox::valueChanged, this, &BuildTab::onEdited);
    connect(walls.doubled, &QCheckBox::toggled, this, &BuildTab::onEdited);
    connect(out.svg, &QPushButton::clicked, this, [this] { savePlan(false); });
    connect(out.dxf, &QPushButton::clicked, this, [this] { savePlan(true); });
}

// The current model's values in the controls, its box computed and shown.
void BuildTab::refresh()
{
    setEnabled(doc->hasCurrent());
    if (!doc->hasCurrent()) {
        // Cleared before showBuild runs, so that the page is shown without a build and savePlan
        // finds nothing to export.
        shown.reset();
        showBuild();
        return;
    }
    const BoxModel &m = doc->at(doc->currentIndex());
    syncControls(m);
    shown = boxbuild::compute(m, doc->speedOfSound());
    showBuild();
}

// The controls into a copy of the current model, as one undoable step named after the field.
void BuildTab::onEdited()
{
    if (!doc->hasCurrent())
        return;
    const int index = doc->currentIndex();
    // Starting from a copy keeps the fields that have no control on this page.
    BoxModel m = doc->at(index);
    BoxDesign &d = m.design;
    d.fit = dataOf(size.fit);
    d.ratio = dataOf(size.ratio);
    d.outerDims = dataOf(size.outer) == 1;
    takeValue(d.ratioW, size.ratioW);
    takeValue(d.ratioH, size.ratioH);
    takeValue(d.ratioD, size.ratioD);
    takeValue(d.width_mm, size.width);
    takeValue(d.height_mm, size.height);
    takeValue(d.depth_mm, size.depth);
    takeValue(d.baffleThick_mm, walls.baffle);
    // The model holds a layer count, not a flag: ticked gives 2, clear gives 1.
    d.baffleLayers = walls.doubled->isChecked() ? 2 : 1;
    takeValue(d.backThick_mm, walls.back);
    takeValue(d.sideThick_mm, walls.side);
    takeValue(d.topBottomThick_mm, walls.topBottom);
    takeValue(d.dividerThick_mm, walls.divider);
    d.braces = dataOf(walls.braces);
    d.braceCount = walls.braceCount->value();
    takeValue(d.braceWidth_mm, walls.braceWidth);
    takeValue(d.braceThick_mm, walls.braceThick);
    takeValue(d.bracePercent, walls.bracePercent);
    // These two belong to the model itself and not to its design, which is why the comparison
    // below takes whole models.
    takeValue(m.driverDisplacement_L, walls.displacement);
    takeValue(m.driverCutout_mm, walls.cutout);
    d.joint = dataOf(plan.joint);
    takeValue(d.sheetWidth_mm, plan.sheetW);
    takeValue(d.sheetHeight_mm, plan.sheetH);
    takeValue(d.kerf_mm, plan.kerf);
    takeValue(d.driverX_mm, plan.driverX);
    takeValue(d.driverY_mm, plan.driverY);
    takeValue(d.bandTop_Hz, plan.bandTop);
    takeValue(d.listenDistance_m, plan.distance);
    const QStringList keys = enclosurecommands::changedKeys(doc->at(index), m);
    // A signal that leaves every compared value as it was ends here, so it adds no empty undo
    // step.
    if (keys.isEmpty())
        return;
    // Pushing runs the command's redo at once, so a modelChanged it causes for this index calls
    // refresh before this slot returns.
    doc->undoStack()->push(new EditModelCommand(doc, index, m, enclosurecommands::editText(keys),
                                                keys.join(QLatin1Char(','))));
}

void BuildTab::savePlan(bool dxf)
{
    if (!shown || shown->cuts.panels.isEmpty())
        return;
    const QString suffix = dxf ? QStringLiteral("dxf") : QStringLiteral("svg");
    // Only the suggested file name is sanitized; the SVG export below gets the model's name as it
    // is.
    const QString name = boxmodelio::sanitizeFilename(shown->model.name);
    QString path = prompts::saveFileName(this, QStringLiteral("Save Cut Plan"),
                                         lastfolder::path(name + QStringLiteral("-plan.") + suffix),
                                         dxf ? QStringLiteral("DXF drawing (*.dxf)")
                                             : QStringLiteral("SVG drawing (*.svg)"));
    if (path.isEmpty())
        return;
    path = withDefaultSuffix(path, suffix);
    // Remembered after the suffix is settled but before the write, so a failed save still counts
    // as the last folder used.
    lastfolder::remember(path);
    const QByteArray bytes = dxf ? cutplanexport::dxf(shown->cuts, shown->plan)
                                 : cutplanexport::svg(shown->model.name, shown->cuts, shown->plan);
    QString error;
    // The whole plan is built in memory first, and a failed write is reported with the error text
    // it returns.
    if (!userfile::writeAtomically(path, bytes, &error))
        prompts::critical(this, QStringLiteral("Save error"), error);
}
