/*
 * Creates the tab's widgets and lays them out, three columns of fields above the readouts. Each
 * builder returns a container widget and stores the controls it made in `size`, `walls`, `plan` or
 * `out`. The rest of the class reaches the controls through those pointers, so buildUi has to
 * finish before syncControls or showBuild runs. No model values are loaded and no signals
 * connected here. Qt's parent-child ownership deletes the widgets along with the tab.
 */
#include "enclosure/buildtab.h"
#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/isoboxview.h"
#include "engine/buildtexts.h"
#include "widgets/numericinputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

// Passing the widget to the constructor installs the form as its layout. A widget holds one
// layout, so call this once for each container.
QFormLayout *mkForm(QWidget *w)
{
    auto *form = new QFormLayout(w);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(3);
    return form;
}

// The tip goes on both caption and field, so hovering over either shows it. An empty caption
// continues the row above while keeping the field in the same column.
void addRow(QFormLayout *form, QWidget *parent, const QString &caption, QWidget *box,
            const char *name, const QString &tip)
{
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    QLabel *label = mkHeader(caption, parent);
    label->setToolTip(tip);
    form->addRow(label, box);
}

// The value travels as item data, apart from the item's position. "Outside" sits at index 0 but
// carries 1, so entries can be reordered without changing what a choice means.
QComboBox *mkCombo(QWidget *parent, const QList<QPair<QString, int>> &items)
{
    auto *combo = new QComboBox(parent);
    for (const auto &[text, value] : items)
        combo->addItem(text, value);
    return combo;
}

// Callers narrow the default range where it matters: wall thicknesses stop at 500, stock sheets
// start at 100.
WheelWhenFocusedSpinBox *mm(QWidget *parent, double min = 0, double max = 10000)
{
    return mkWheelSpin(min, max, 1, 1, QStringLiteral(" mm"), parent);
}

// Wrapping is on by default, and buildReadouts switches it off again for the labels made of short
// figure lines. Text can be selected with the mouse, so figures can be copied out.
QLabel *mkText(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Names and texts the user typed are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The fields in three columns over what comes of them (the figures beside the drawing, the
// hints, the cut list): everything in the width of the page's lower half on a 1280 px screen,
// read from the top down.
void BuildTab::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(10);
    auto *fields = new QHBoxLayout;
    fields->setSpacing(12);
    // The columns have different numbers of rows. Top alignment keeps their first rows level
    // instead of centring the shorter ones.
    fields->addWidget(buildSizeForm(), 0, Qt::AlignTop);
    fields->addWidget(buildWallForm(), 0, Qt::AlignTop);
    fields->addWidget(buildPlanForm(), 0, Qt::AlignTop);
    // Takes up the spare width, so the columns stay together at the left.
    fields->addStretch();
    layout->addLayout(fields);
    // Only this part has a stretch factor, so extra height goes to the readouts and not to the
    // fields.
    layout->addWidget(buildReadouts(), 1);
}

QWidget *BuildTab::buildSizeForm()
{
    auto *w = new QWidget(this);
    QFormLayout *form = mkForm(w);
    // The captions name the sides that are fixed, the values the one that is left free: "Width,
    // height fixed" is FreeDepth. Keep the pairs crossed this way, as syncControls closes the free
    // side's field.
    size.fit = mkCombo(w, {{QStringLiteral("From the ratio"), BoxDesign::FitRatio},
                           {QStringLiteral("Width, height fixed"), BoxDesign::FreeDepth},
                           {QStringLiteral("Width, depth fixed"), BoxDesign::FreeHeight},
                           {QStringLiteral("Height, depth fixed"), BoxDesign::FreeWidth}});
    addRow(form, w, QStringLiteral("SIZE"), size.fit, "encBuildFit",
           QStringLiteral("Which sides you fix; the other follows the gross volume"));
    // The data must stay 1 and 0, because syncControls looks up `outerDims ? 1 : 0`.
    size.outer = mkCombo(w, {{QStringLiteral("Outside"), 1}, {QStringLiteral("Inside"), 0}});
    addRow(form, w, QStringLiteral("MEASURED"), size.outer, "encBuildOuter",
           QStringLiteral("Whether the fixed sides and the ratio are outer or inner sizes"));
    size.ratio = mkCombo(w, {{QStringLiteral("1 : 1.26 : 1.59"), BoxDesign::Ratio126_159},
                             {QStringLiteral("Golden"), BoxDesign::Golden},
                             {QStringLiteral("Cube"), BoxDesign::Cube},
                             {QStringLiteral("Your own"), BoxDesign::UserRatio}});
    addRow(form, w, QStringLiteral("RATIO"), size.ratio, "encBuildRatio",
           QStringLiteral("Width : height : depth. 1 : 1.26 : 1.59 is 1.26 wide, 1.59 high, 1 "
                          "deep; golden 1 : 1.618 : 0.618"));
    // The lower limit of 0.01 keeps each part of the ratio above zero, so no side can be given a
    // share of nothing. The three fields are open only while "Your own" is chosen.
    size.ratioW = mkWheelSpin(0.01, 100, 2, 0.1, QString(), w);
    size.ratioH = mkWheelSpin(0.01, 100, 2, 0.1, QString(), w);
    size.ratioD = mkWheelSpin(0.01, 100, 2, 0.1, QString(), w);
    addRow(form, w, QStringLiteral("W : H : D"), size.ratioW, "encBuildRatioW",
           QStringLiteral("Your ratio's width"));
    addRow(form, w, QString(), size.ratioH, "encBuildRatioH", QStringLiteral("Its height"));
    addRow(form, w, QString(), size.ratioD, "encBuildRatioD", QStringLiteral("Its depth"));
    // All three sides always exist as fields. syncControls opens or closes them according to the
    // way of sizing.
    size.width = mm(w);
    size.height = mm(w);
    size.depth = mm(w);
    addRow(form, w, QStringLiteral("WIDTH"), size.width, "encBuildWidth",
           QStringLiteral("Left to right, mm"));
    addRow(form, w, QStringLiteral("HEIGHT"), size.height, "encBuildHeight",
           QStringLiteral("Bottom to top, mm"));
    addRow(form, w, QStringLiteral("DEPTH"), size.depth, "encBuildDepth",
           QStringLiteral("Baffle to back, mm"));
    return w;
}

QWidget *BuildTab::buildWallForm()
{
    auto *w = new QWidget(this);
    QFormLayout *form = mkForm(w);
    // Holds a single layer. Ticking "Doubled" leaves this value alone, and the total is worked out
    // where it is needed.
    walls.baffle = mm(w, 0, 500);
    addRow(form, w, QStringLiteral("BAFFLE"), walls.baffle, "encBuildBaffle",
           QStringLiteral("Thickness of one layer of the front, mm"));
    // The checkbox carries its own text, so its row has an empty caption.
    walls.doubled = new QCheckBox(QStringLiteral("Doubled"), w);
    addRow(form, w, QString(), walls.doubled, "encBuildDoubled",
           QStringLiteral("Two layers of the baffle, each with the holes"));
    walls.back = mm(w, 0, 500);
    walls.side = mm(w, 0, 500);
    walls.topBottom = mm(w, 0, 500);
    walls.divider = mm(w, 0, 500);
    addRow(form, w, QStringLiteral("BACK"), walls.back, "encBuildBack", QStringLiteral("mm"));
    addRow(form, w, QStringLiteral("SIDES"), walls.side, "encBuildSides", QStringLiteral("mm"));
    addRow(form, w, QStringLiteral("TOP, BOTTOM"), walls.topBottom, "encBuildTopBottom",
           QStringLiteral("mm"));
    // Always present in the form, but open only for the two bandpass types.
    addRow(form, w, QStringLiteral("DIVIDER"), walls.divider, "encBuildDivider",
           QStringLiteral("Between a bandpass box's chambers (the drivers sit on it), mm"));
    // Bars and share are alternatives. The choice decides whether the three bar fields or the
    // percentage below can be edited, and "None" closes all four.
    walls.braces = mkCombo(w, {{QStringLiteral("None"), BoxDesign::NoBraces},
                               {QStringLiteral("Bars"), BoxDesign::BraceBars},
                               {QStringLiteral("Share"), BoxDesign::BracePercent}});
    addRow(form, w, QStringLiteral("BRACES"), walls.braces, "encBuildBraces",
           QStringLiteral("Bars across the inner width, or a share of the gross volume"));
    // An integer field, unlike its neighbours, since bars are counted. Zero is allowed.
    walls.braceCount = new NoScrollIntSpinBox(w);
    walls.braceCount->setRange(0, 100);
    addRow(form, w, QStringLiteral("BARS"), walls.braceCount, "encBuildBraceCount",
           QStringLiteral("Number of bars"));
    walls.braceWidth = mm(w, 0, 500);
    walls.braceThick = mm(w, 0, 500);
    addRow(form, w, QStringLiteral("BAR W × T"), walls.braceWidth, "encBuildBraceWidth",
           QStringLiteral("Width of each bar, mm"));
    addRow(form, w, QString(), walls.braceThick, "encBuildBraceThick",
           QStringLiteral("Thickness of each bar, mm"));
    // The range ends at 50, so braces entered as a share cannot claim more than half of the gross
    // volume.
    walls.bracePercent = mkWheelSpin(0, 50, 1, 0.5, QStringLiteral(" %"), w);
    addRow(form, w, QStringLiteral("SHARE"), walls.bracePercent, "encBuildBracePercent",
           QStringLiteral("Share of the gross inner volume the braces take"));
    return w;
}

// Also creates two controls kept in `walls`, the driver's displacement and its cut-out. Their
// place on the tab differs from their place in the structs, so look for them here and not in
// buildWallForm.
QWidget *BuildTab::buildPlanForm()
{
    auto *w = new QWidget(this);
    QFormLayout *form = mkForm(w);
    // Counts one driver. Zero means "not known", not a driver that takes no room.
    walls.displacement = mkWheelSpin(0, 1000, 2, 0.1, QStringLiteral(" L"), w);
    addRow(form, w, QStringLiteral("DRIVER VOL."), walls.displacement, "encBuildDisplacement",
           QStringLiteral("What one driver takes inside the box (frame, magnet), litres; 0 = "
                          "not known"));
    // Zero asks for a size taken from the cone: by the tip's rule, a cone of 200 mm gets a hole of
    // 220 mm.
    walls.cutout = mm(w, 0, 5000);
    addRow(form, w, QStringLiteral("CUT-OUT"), walls.cutout, "encBuildCutout",
           QStringLiteral("Diameter of the driver's hole, mm; 0 = 1.1 × the cone's diameter"));
    // Zero is reserved for automatic placing in both directions, so it does not mean a centre on
    // the edge itself.
    plan.driverX = mm(w);
    plan.driverY = mm(w);
    addRow(form, w, QStringLiteral("DRIVER AT X"), plan.driverX, "encBuildDriverX",
           QStringLiteral("Centre of the (top) driver from the front's left edge, mm; 0 = "
                          "centred"));
    addRow(form, w, QStringLiteral("DRIVER AT Y"), plan.driverY, "encBuildDriverY",
           QStringLiteral("Centre of the (top) driver above the front's bottom edge, mm; 0 = "
                          "spaced out with the ports"));
    // The loop number serves both as the argument to jointText and as the item's data, which
    // syncControls matches against the design's joint. A joint added to the enum also needs the
    // bound of 6 raised, or it could not be chosen here.
    QList<QPair<QString, int>> joints;
    for (int j = 0; j < 6; ++j)
        joints.append({buildtexts::jointText(j), j});
    plan.joint = mkCombo(w, joints);
    // Narrower than its longest text (the list opens wide enough, each item tells it whole).
    plan.joint->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // This takes effect through the size policy set just before: the closed box asks for room for
    // about 15 characters instead of its longest entry.
    plan.joint->setMinimumContentsLength(15);
    for (int j = 0; j < plan.joint->count(); ++j)
        plan.joint->setItemData(j, plan.joint->itemText(j), Qt::ToolTipRole);
    addRow(form, w, QStringLiteral("JOINTS"), plan.joint, "encBuildJoint",
           QStringLiteral("Which panels run the full size and which sit between them"));
    // The minimum of 100 mm keeps a sheet from being entered with no area.
    plan.sheetW = mm(w, 100);
    plan.sheetH = mm(w, 100);
    // Zero is accepted and stands for a cut that takes no material.
    plan.kerf = mkWheelSpin(0, 20, 1, 0.1, QStringLiteral(" mm"), w);
    addRow(form, w, QStringLiteral("SHEET"), plan.sheetW, "encBuildSheetW",
           QStringLiteral("Stock sheet length, mm"));
    addRow(form, w, QString(), plan.sheetH, "encBuildSheetH",
           QStringLiteral("Stock sheet width, mm"));
    addRow(form, w, QStringLiteral("KERF"), plan.kerf, "encBuildKerf",
           QStringLiteral("Width of the saw cut, mm"));
    // Zero hands the upper limit over to the cone, the case the readouts mark with "(cone ka =
    // 1)".
    plan.bandTop = mkWheelSpin(0, 100000, 0, 10, QStringLiteral(" Hz"), w);
    addRow(form, w, QStringLiteral("BAND TOP"), plan.bandTop, "encBuildBandTop",
           QStringLiteral("Upper end of the driver's use (the crossover), Hz; 0 = where the "
                          "cone's circumference is one wavelength"));
    // The lower limit keeps the distance above zero, as a listener cannot sit on the baffle
    // itself.
    plan.distance = mkWheelSpin(0.1, 1000, 2, 0.1, QStringLiteral(" m"), w);
    addRow(form, w, QStringLiteral("LISTENING"), plan.distance, "encBuildDistance",
           QStringLiteral("Listening distance on axis for the baffle's diffraction, m"));
    return w;
}

// Everything here starts without content. showBuild fills the labels, shows or hides them and
// enables the two save buttons, so a readout added here needs its place there too.
QWidget *BuildTab::buildReadouts()
{
    auto *w = new QWidget(this);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Not among the labels that lose their wrapping below, so a long reason can run over several
    // lines.
    out.problem = mkText(w, "encBuildProblem");
    out.sizes = mkText(w, "encBuildSizes");
    out.volumes = mkText(w, "encBuildVolumes");
    out.resonances = mkText(w, "encBuildResonances");
    out.hints = mkText(w, "encBuildHints");
    out.sheets = mkText(w, "encBuildSheets");
    // The figures read line by line; only the hints run on as sentences.
    for (QLabel *label : {out.sizes, out.volumes, out.resonances, out.sheets})
        label->setWordWrap(false);
    out.view = new IsoBoxView(w);
    out.view->setObjectName(QStringLiteral("encBuildView"));
    // No taller than the tab's view on a 1280 × 720 screen, so that it is seen whole.
    out.view->setMaximumSize(320, 230);
    // The four columns must match the four cells showCutList writes for each row, in the same
    // order.
    out.cutList = new QTableWidget(0, 4, w);
    out.cutList->setObjectName(QStringLiteral("encBuildCutList"));
    out.cutList->setHorizontalHeaderLabels({QStringLiteral("Panel"), QStringLiteral("Size (mm)"),
                                            QStringLiteral("Board (mm)"), QStringLiteral("Holes")});
    // The last column fills what is left of the width, also after showCutList fits the columns to
    // their contents.
    out.cutList->horizontalHeader()->setStretchLastSection(true);
    out.cutList->verticalHeader()->hide();
    // The list is a result of the build, so typing into it would change nothing in the model.
    out.cutList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    out.cutList->setMinimumHeight(140);
    out.svg = new QPushButton(QStringLiteral("Save plan as SVG\u2026"), w);
    out.svg->setObjectName(QStringLiteral("encBuildSaveSvg"));
    out.dxf = new QPushButton(QStringLiteral("Save plan as DXF\u2026"), w);
    out.dxf->setObjectName(QStringLiteral("encBuildSaveDxf"));
    out.dxf->setToolTip(QStringLiteral("DXF R12: sheets, panels and holes as lines and circles, "
                                       "in millimetres"));
    auto *top = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    for (QLabel *label : {out.problem, out.sizes, out.volumes, out.resonances, out.sheets})
        texts->addWidget(label);
    // Pushes the labels to the top, so they close up when some of them are hidden.
    texts->addStretch();
    // Texts and drawing have equal stretch, but the drawing stops growing at its maximum size.
    top->addLayout(texts, 1);
    top->addWidget(out.view, 1, Qt::AlignTop);
    column->addLayout(top);
    // Placed under both halves, so the wrapped sentences have the full width.
    column->addWidget(out.hints);
    // The only stretch in this column: spare height makes the cut list taller, above its minimum
    // of 140.
    column->addWidget(out.cutList, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(out.svg);
    buttons->addWidget(out.dxf);
    buttons->addStretch();
    column->addLayout(buttons);
    return w;
}
