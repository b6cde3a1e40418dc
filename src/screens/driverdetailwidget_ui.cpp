/*
 * Builds the widgets of the driver page once, from top to bottom, inside a scroll area. Each
 * section builder returns a finished group box, and the helpers that make value labels also
 * register them in the shared map under their field name, which is how the loading code finds them
 * later. The numeric sections are not written out by hand: they are filtered from the gridRows
 * table, so a new row there appears on the page by itself. Labels start out as a dash and hold no
 * driver data yet.
 */
#include "screens/driverdetailwidget.h"

#include "screens/driverdetailwidget_rows.h"
#include "widgets/theme.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using driverdetail::gridRows;
using driverdetail::Section;

namespace {

// The group comes back without a layout; the caller has to install one. The "role" property is
// there for style rules to select on.
QGroupBox *makeSection(const QString &title, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setProperty("role", QStringLiteral("card"));
    return group;
}

// Constructing the form with the group installs it as the group's layout, so the group must not
// have one yet.
QFormLayout *mkForm(QGroupBox *group)
{
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(6);
    return form;
}

QPushButton *mkButton(const QString &text, const QString &objectName, const char *role,
                      QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty("role", QString::fromLatin1(role));
    return button;
}

} // namespace

void DriverDetailWidget::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    // No margin here, so the scroll area reaches the widget's edge; the page's own margin of 16
    // scrolls along with the content.
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the page follow the width of the view, so word-wrapped warnings and notes break to fit
    // it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(16, 16, 16, 16);
    page->setSpacing(12);

    page->addWidget(buildHeader(content));

    warningsBox = new QLabel(content);
    warningsBox->setObjectName(QStringLiteral("warningsBox"));
    warningsBox->setWordWrap(true);
    // In plain text the line breaks that showWarnings puts between warnings are kept; rich text
    // would run them together.
    warningsBox->setTextFormat(Qt::PlainText);
    warningsBox->setProperty("role", QStringLiteral("warnings"));
    warningsBox->hide();
    page->addWidget(warningsBox);

    legend = new QLabel(content);
    legend->setObjectName(QStringLiteral("legend"));
    legend->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The legend colours its dots with span tags, so it needs rich text. It stays empty until a
    // driver is loaded.
    legend->setTextFormat(Qt::RichText);
    legend->setProperty("role", QStringLiteral("small"));
    legend->setToolTip(QStringLiteral(
        "Coloured values: calculated = derived from other fields, user-entered = typed in by "
        "hand."));
    page->addWidget(legend);

    page->addWidget(buildIdentitySection(content));
    // Kept in a member because loadDriver hides the whole group for drivers without setup values.
    // Its labels exist even while it is hidden.
    setupSection = buildSetupSection(content);
    page->addWidget(setupSection);

    QGroupBox *raw =
        buildGridSection(QStringLiteral("Raw Measurements"), int(Section::Raw), false, content);
    // The cast holds because buildGridSection installs a QGridLayout directly on the group. It
    // must change if that layout is ever nested or replaced.
    auto *rawGrid = static_cast<QGridLayout *>(raw->layout());
    reopenButton = mkButton(QStringLiteral("Reopen as Quick Measurement"),
                            QStringLiteral("reopenButton"), "plain", raw);
    reopenButton->setToolTip(QStringLiteral(
        "Load these raw measurements back into the Quick Measurement form to re-check or redo "
        "values — saving updates this same driver."));
    // rowCount() gives the first free row: the raw section has ten rows, 0 to 9, and no header, so
    // the button lands in row 10, across all four columns.
    rawGrid->addWidget(reopenButton, rawGrid->rowCount(), 0, 1, 4);
    page->addWidget(raw);

    page->addWidget(buildGridSection(QStringLiteral("Thiele/Small Parameters"),
                                     int(Section::ThieleSmall), true, content));
    page->addWidget(buildGridSection(QStringLiteral("Additional Linear Parameters"),
                                     int(Section::Additional), false, content));
    page->addWidget(buildGridSection(QStringLiteral("Large Signal Parameters"),
                                     int(Section::LargeSignal), false, content));

    QGroupBox *notes = makeSection(QStringLiteral("Notes"), content);
    auto *notesLayout = new QVBoxLayout(notes);
    QLabel *notesValue = valLbl(QStringLiteral("notes"), notes);
    notesValue->setWordWrap(true);
    notesValue->setProperty("role", QStringLiteral("secondary"));
    notesLayout->addWidget(notesValue);
    page->addWidget(notes);

    // Takes up spare height, so the sections stay together at the top of a tall window.
    page->addStretch();
    // Done last, once the page has its layout and contents. The scroll area owns the page from
    // here on.
    scroll->setWidget(content);
}

QWidget *DriverDetailWidget::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Driver Detail"), header);
    title->setProperty("role", QStringLiteral("title"));
    useButton = mkButton(QStringLiteral("Use for Enclosure"), QStringLiteral("useButton"),
                         "primary", header);
    editButton = mkButton(QStringLiteral("Edit"), QStringLiteral("editButton"), "plain", header);
    deleteButton =
        mkButton(QStringLiteral("Delete"), QStringLiteral("deleteButton"), "danger", header);
    row->addWidget(title);
    // The stretch keeps the title at the left and pushes the buttons to the right edge.
    row->addStretch();
    row->addWidget(useButton);
    row->addWidget(editButton);
    row->addWidget(deleteButton);
    return header;
}

QGroupBox *DriverDetailWidget::buildIdentitySection(QWidget *parent)
{
    QGroupBox *group = makeSection(QStringLiteral("Identity"), parent);
    QFormLayout *form = mkForm(group);
    // The keys given to valLbl must be the ones loadDriver writes to, since the label is found
    // again by nothing else.
    form->addRow(QStringLiteral("Manufacturer:"), valLbl(QStringLiteral("make"), group));
    form->addRow(QStringLiteral("Model:"), valLbl(QStringLiteral("model"), group));
    form->addRow(QStringLiteral("Date measured:"), valLbl(QStringLiteral("date_measured"), group));
    form->addRow(QStringLiteral("Measured by:"), valLbl(QStringLiteral("measured_by"), group));
    return group;
}

QGroupBox *DriverDetailWidget::buildSetupSection(QWidget *parent)
{
    QGroupBox *group = makeSection(QStringLiteral("Measurement Setup"), parent);
    group->setObjectName(QStringLiteral("setupSection"));
    QFormLayout *form = mkForm(group);
    form->addRow(QStringLiteral("Applied voltage:"), valLbl(QStringLiteral("v_meas"), group));
    form->addRow(QStringLiteral("Series resistor:"), valLbl(QStringLiteral("r_series"), group));
    form->addRow(QStringLiteral("Voltage format:"), valLbl(QStringLiteral("voltage_mode"), group));
    return group;
}

// The section arrives as an int because the class header does not know the Section enum. Rows keep
// the order of gridRows, and the grid has its own row counter, as table index and grid row differ:
// Z12 is entry 10 of the table but goes in row 1 of its grid, below the header.
QGroupBox *DriverDetailWidget::buildGridSection(const QString &title, int section, bool header,
                                                QWidget *parent)
{
    QGroupBox *group = makeSection(title, parent);
    auto *grid = new QGridLayout(group);
    grid->setSpacing(6);
    // Outside the raw section, the parameter name takes the extra width, so the value and unit
    // columns move to the right.
    if (section != int(Section::Raw))
        grid->setColumnStretch(1, 2);
    int row = 0;
    if (header) {
        const char *headers[] = {"Sym", "Parameter", "Value", "Unit"};
        for (int col = 0; col < 4; ++col) {
            auto *label = new QLabel(QString::fromLatin1(headers[col]), group);
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            label->setProperty("role", QStringLiteral("small"));
            grid->addWidget(label, row, col);
        }
        ++row;
    }
    for (int i = 0; i < int(gridRows.size()); ++i) {
        if (int(gridRows[i].section) != section)
            continue;
        // Compares the characters, not the pointers, as equal literals need not share an address.
        // The text row takes the next grid row and pushes the numeric one down: after Znom, fLe
        // and KLe in rows 0 to 2, the coil model gets row 3 and coil_n row 4.
        if (qstrcmp(gridRows[i].field, driverdetail::kCoilValuesStart) == 0)
            textRow(grid, row++, {"Coil", "Voice-coil model", driverdetail::kCoilModelField},
                    group);
        // Works the same way for the voice coils, whose text row lands directly above Re_coil.
        // Removing or renaming that table entry would drop the text row as well, leaving
        // fillGridRows without its label.
        if (qstrcmp(gridRows[i].field, driverdetail::kVoiceCoilValuesStart) == 0)
            textRow(grid, row++, {"Coils", "Voice coils", driverdetail::kVoiceCoilsField}, group);
        tsRow(grid, row++, i, group);
    }
    return group;
}

// A row whose value is a word: the voice-coil network by name (what the enclosure circuits
// compute for this driver), or the coils and their wiring.
void DriverDetailWidget::textRow(QGridLayout *grid, int row, const TextRow &def, QWidget *parent)
{
    auto *sym = new QLabel(QString::fromUtf8(def.sym), parent);
    QFont bold = sym->font();
    bold.setBold(true);
    sym->setFont(bold);
    auto *name = new QLabel(QString::fromUtf8(def.name), parent);
    name->setProperty("role", QStringLiteral("muted"));
    auto *value = new QLabel(QStringLiteral("–"), parent);
    const QString field = QString::fromLatin1(def.field);
    value->setObjectName(QStringLiteral("value_") + field);
    value->setTextFormat(Qt::PlainText);
    value->setProperty("role", QStringLiteral("value"));
    grid->addWidget(sym, row, 0);
    grid->addWidget(name, row, 1);
    // A word has no unit, so the value spans the unit column too.
    grid->addWidget(value, row, 2, 1, 2);
    // Keys must be unique over the whole page: a second insert under the same name replaces the
    // first label, which would then stay a dash.
    values.insert(field, value);
}

// Identity, setup and notes values: user text is always shown as typed, never as markup.
QLabel *DriverDetailWidget::valLbl(const QString &field, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("–"), parent);
    label->setObjectName(QStringLiteral("value_") + field);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("strong"));
    // Allows the text to be selected and copied while it stays read-only.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    values.insert(field, label);
    return label;
}

// tableRow is the index into gridRows and must be in range; row is the position in this section's
// grid.
void DriverDetailWidget::tsRow(QGridLayout *grid, int row, int tableRow, QWidget *parent)
{
    const driverdetail::GridRow &def = gridRows[tableRow];
    auto *sym = new QLabel(QString::fromUtf8(def.sym), parent);
    QFont bold = sym->font();
    bold.setBold(true);
    sym->setFont(bold);
    // Each section has a grid of its own, so a common least width helps the symbol columns line up
    // from one to the next.
    sym->setMinimumWidth(42);
    auto *name = new QLabel(QString::fromUtf8(def.name), parent);
    name->setProperty("role", QStringLiteral("muted"));
    auto *value = new QLabel(QStringLiteral("–"), parent);
    // Field names are plain ASCII, so Latin-1 is enough; symbols, names and units contain
    // characters such as "ₑ" and "Ω" and need UTF-8.
    const QString field = QString::fromLatin1(def.field);
    value->setObjectName(QStringLiteral("value_") + field);
    value->setTextFormat(Qt::PlainText);
    value->setProperty("role", QStringLiteral("value"));
    auto *unit = new QLabel(QString::fromUtf8(def.unit), parent);
    unit->setProperty("role", QStringLiteral("unit"));
    grid->addWidget(sym, row, 0);
    grid->addWidget(name, row, 1);
    grid->addWidget(value, row, 2);
    grid->addWidget(unit, row, 3);
    // From here on fillGridRows can write the value, and applyOriginColours can colour it if the
    // row has an origin bit.
    values.insert(field, value);
}
