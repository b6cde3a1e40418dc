/*
 * Builds the whole form as one scrolling page and words its headings for the record on show.
 * buildUi lays out the page from top to bottom and leaves the numeric part to addFormGroups, which
 * creates the suggest buttons first and then the groups that place them. Boxes are stored by Field
 * and buttons by Kind, and the hint and colour updates find them by the same indices, so those
 * must not run until the page is complete. Labels whose text changes later are kept as members;
 * the title and intro stay empty until showRecordKind fills them.
 */
#include "screens/datasheetentrywidget.h"

#include "driver/driverrecord.h"
#include "driver/paramcheck.h"
#include "screens/datasheetentrywidget_p.h"
#include "screens/datasheetfields.h"
#include "widgets/numericinputs.h"
#include "widgets/theme.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using datasheetentry::mkFormLabel;
using datasheetentry::mkRadio;
using datasheetsuggest::Kind;

namespace {

// Literals here contain signs such as Ω and ₑ, so they are decoded as UTF-8 explicitly.
QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

// The range is the one every importer checks too (paramcheck), in the unit the spin shows.
NoScrollSpinBox *mkSpin(const datasheetfields::FieldSpec &spec)
{
    // One field specification supplies the name, limit, decimals, step, unit and tip, so a field
    // is changed in its table entry and not here.
    auto *box = new NoScrollSpinBox;
    box->setObjectName(QString::fromLatin1(spec.name));
    box->setRange(0, paramcheck::shownMaximum(spec.member));
    box->setDecimals(spec.decimals);
    box->setSingleStep(spec.step);
    box->setSuffix(tr8(spec.suffix));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Zero is the minimum and shows as a dash: an empty field and a value of 0 are the same thing,
    // which is why updateOriginColors counts only values above 0 as typed.
    box->setSpecialValueText(QStringLiteral("—"));
    box->setToolTip(tr8(spec.tip));
    return box;
}

// The cast is unchecked: pass only groups whose layout came from mkForm. The notes and results
// groups have a box layout and must not be used here.
QFormLayout *formOf(QGroupBox *group)
{
    return static_cast<QFormLayout *>(group->layout());
}

// A note spanning the group below its fields.
void addNote(QGroupBox *group, const char *text)
{
    auto *note = new QLabel(tr8(text));
    note->setWordWrap(true);
    note->setProperty("role", QStringLiteral("note"));
    formOf(group)->addRow(note);
}

// Constructing the layout with the group installs it there, which is what lets formOf find it
// again later.
QFormLayout *mkForm(QGroupBox *group)
{
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(8);
    return form;
}

// An action-row button: "primary" (with a tone, or none) or "plain".
QPushButton *mkActionButton(const char *text, const char *role, const char *tone = nullptr)
{
    auto *button = new QPushButton(tr8(text));
    button->setProperty("role", QString::fromLatin1(role));
    button->setProperty("size", QStringLiteral("large"));
    // Without a tone the property stays unset, so a style rule that selects on tone does not match
    // the button.
    if (tone)
        button->setProperty("tone", QString::fromLatin1(tone));
    return button;
}

// The key to the value colours, in the theme's colours of the moment.
QString legendText()
{
    // The colours are written into the markup as names, so a text made earlier does not follow a
    // theme change; it has to be made again.
    const Theme *t = Theme::instance();
    return QStringLiteral("<span style='color:%1;'>●</span> calculated / accepted "
                          "suggestion&nbsp;&nbsp;&nbsp;<span style='color:%2;'>●</span> "
                          "user-entered")
        .arg(t->statusInfo().name(), t->statusOk().name());
}

} // namespace

namespace datasheetentry {

// Also used by the voice-coil part of the form, hence outside the unnamed namespace. The role
// property is what a style sheet can select on; no colour or font is set here.
QLabel *mkFormLabel(const char *text)
{
    auto *label = new QLabel(QString::fromUtf8(text));
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

QRadioButton *mkRadio(const char *text, bool checked)
{
    auto *radio = new QRadioButton(QString::fromUtf8(text));
    // Only the initial state is set here; the caller puts the radio in a button group to make the
    // choice exclusive.
    radio->setChecked(checked);
    radio->setProperty("role", QStringLiteral("segment"));
    return radio;
}

} // namespace datasheetentry

void DatasheetEntryWidget::buildUi()
{
    // Has no parent until the scroll area takes it over at the end; the widgets added to its
    // layout become its children and are deleted with it.
    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setSpacing(10);
    page->setContentsMargins(16, 16, 16, 16);

    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("title"));
    title->setProperty("role", QStringLiteral("title"));
    auto *intro = new QLabel;
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    intro->setProperty("role", QStringLiteral("intro"));
    heading.title = title;
    heading.intro = intro;
    auto *legend = new QLabel(legendText());
    legend->setObjectName(QStringLiteral("legend"));
    // The legend is the context object of the connection, so Qt drops the connection when the
    // label is destroyed and the lambda cannot run on a dead pointer.
    connect(Theme::instance(), &Theme::themeChanged, legend,
            [legend] { legend->setText(legendText()); });
    legend->setToolTip(QStringLiteral("Coloured values: blue = applied from a suggest button, "
                                      "green = typed in by hand."));
    legend->setProperty("role", QStringLiteral("small"));
    page->addWidget(title);
    page->addWidget(intro);
    page->addWidget(legend);

    addFormGroups(page);

    auto *notesGroup = new QGroupBox(QStringLiteral("Notes"));
    auto *notesLayout = new QVBoxLayout(notesGroup);
    notesEdit = new QPlainTextEdit;
    notesEdit->setObjectName(QStringLiteral("notes"));
    notesEdit->setFixedHeight(80);
    notesEdit->setPlaceholderText(
        tr8("Datasheet URL, revision, date of issue, any known anomalies…"));
    notesLayout->addWidget(notesEdit);
    page->addWidget(notesGroup);

    page->addLayout(buildButtonRow());
    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("status"));
    statusLabel->setProperty("emphasis", true);
    statusLabel->setWordWrap(true);
    // The status repeats the make and model as typed; never interpret them as markup.
    statusLabel->setTextFormat(Qt::PlainText);
    page->addWidget(statusLabel);
    page->addWidget(buildResultsGroup());
    page->addStretch();

    auto *scroll = new QScrollArea;
    // Lets the page follow the width of the view, so word-wrapped labels reflow; the page scrolls
    // when it is taller than the view.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

// The identification, the numeric fields group by group with the voice-coil choice after the
// electrical ones, the notes of two groups and the displacement read-out.
void DatasheetEntryWidget::addFormGroups(QVBoxLayout *page)
{
    // Must come before any buildFieldGroup call, because addFieldRow puts these buttons and
    // formula labels into its rows.
    createSuggestButtons();
    page->addWidget(buildIdentificationGroup());
    // Each group takes a run of consecutive Field values, so the order of that enumeration decides
    // which boxes appear here. A field added between Re and Le lands in this group; one outside
    // all the runs gets no box.
    page->addWidget(buildFieldGroup("Electrical Parameters", Field::Re, Field::Le));
    page->addWidget(buildVoiceCoilGroup());
    // A group box title treats a single ampersand as a shortcut mark; the doubled one displays as
    // "&".
    page->addWidget(buildFieldGroup("Resonance && Q-factors", Field::Fs, Field::Qts));
    page->addWidget(buildFieldGroup("Mechanical Parameters", Field::Mms, Field::Rms));
    page->addWidget(buildFieldGroup("Force Factor", Field::BL, Field::BL));
    QGroupBox *geometry = buildFieldGroup("Geometry && Equivalent Volume", Field::Dd, Field::Vas);
    addNote(geometry, "Enter either Dd or Sd — the other is computed automatically.");
    page->addWidget(geometry);
    QGroupBox *sensitivity = buildFieldGroup("Sensitivity", Field::Spl, Field::Spl);
    addNote(sensitivity,
            "1W / 1m  (half-space, ρ=1.2 kg/m³, c=343 m/s). Enter from datasheet or click ← to "
            "compute. Blue buttons on Qes, Vas and BL derive those values from this SPL.");
    page->addWidget(sensitivity);
    QGroupBox *additional =
        buildFieldGroup("Additional Linear Parameters", Field::Znom, Field::KLe);
    // The caption is a member as well as the value label, so both halves of this row can be
    // reached after the form is built.
    coilNetworkCaption = mkFormLabel("Coil network (stored, read-only):");
    coilNetworkLabel = new QLabel;
    coilNetworkLabel->setObjectName(QStringLiteral("coilNetwork"));
    // The network description is shown literally, with no part of it read as markup.
    coilNetworkLabel->setTextFormat(Qt::PlainText);
    coilNetworkLabel->setProperty("role", QStringLiteral("formula"));
    coilNetworkLabel->setToolTip(
        QStringLiteral("The voice-coil network of the stored driver, as its impedance fit found "
                       "it. The enclosure circuits use it together with Lₑ and KLe above."));
    formOf(additional)->addRow(coilNetworkCaption, coilNetworkLabel);
    page->addWidget(additional);
    QGroupBox *largeSignal = buildFieldGroup("Large Signal Parameters", Field::Xmax, Field::Hg);
    vdLabel = new QLabel;
    vdLabel->setObjectName(QStringLiteral("vd"));
    // updateVdLine writes its result in bold and its hint in italics, so the label has to
    // interpret markup.
    vdLabel->setTextFormat(Qt::RichText);
    vdLabel->setProperty("role", QStringLiteral("formula"));
    formOf(largeSignal)->addRow(mkFormLabel("Vd  – peak volume displacement (auto):"), vdLabel);
    page->addWidget(largeSignal);
}

void DatasheetEntryWidget::createSuggestButtons()
{
    // A button's place in the array is the number of its Kind; updateHints and applySuggestion
    // look it up by that same number.
    for (int i = 0; i < datasheetsuggest::KindCount; ++i) {
        const auto kind = Kind(i);
        const auto &info = datasheetentry::suggestInfo(kind);
        auto *button = new QPushButton(QStringLiteral("—"));
        button->setObjectName(QStringLiteral("suggest%1").arg(i));
        // Starts out as clearSuggestBtn would leave it, a dash and disabled, until updateHints
        // finds a value to offer.
        button->setEnabled(false);
        button->setMinimumWidth(80);
        // Suggestions that start from the sensitivity wear the info colour.
        button->setProperty("role", QStringLiteral("suggest"));
        auto *formula = new QLabel(tr8(info.formula));
        formula->setProperty("role", QStringLiteral("formula"));
        // Button and formula get the same mark, so a style sheet can colour the pair alike.
        if (info.fromSpl) {
            button->setProperty("source", QStringLiteral("spl"));
            formula->setProperty("source", QStringLiteral("spl"));
        }
        // Neither widget has a parent yet; each gets one when addFieldRow adds it to the row of
        // the field it writes to.
        suggestButtons[i] = button;
        formulaLabels[i] = formula;
    }
}

QGroupBox *DatasheetEntryWidget::buildFieldGroup(const char *title, Field first, Field last)
{
    auto *group = new QGroupBox(tr8(title));
    QFormLayout *form = mkForm(group);
    // The last field is included, so passing the same field twice, as for BL or Spl, makes a group
    // with one row.
    for (int i = int(first); i <= int(last); ++i)
        addFieldRow(form, Field(i));
    return group;
}

// The field's box, followed by the buttons of the suggestions that write into it (the one from
// the other parameters first, then the one from the sensitivity) with their formulas.
void DatasheetEntryWidget::addFieldRow(QFormLayout *form, Field f)
{
    const auto &spec = datasheetfields::spec(f);
    NoScrollSpinBox *box = mkSpin(spec);
    // This slot is how the rest of the form reaches the box: currentValues, updateHints and
    // updateOriginColors index the array without checking for null, so every field needs its row
    // built.
    spins[size_t(f)] = box;
    QList<int> kinds;
    // Going through the kinds in ascending order gives the button order, because the sensitivity
    // entries stand last in the suggestInfo table. For Qes, the entry from Qts and Qms is number 2
    // and the one from the SPL number 12.
    for (int k = 0; k < datasheetsuggest::KindCount; ++k) {
        if (datasheetfields::targetOf(Kind(k)) == f)
            kinds.append(k);
    }
    // With no suggestion to show, the box goes into the form directly and needs no container row.
    if (kinds.isEmpty()) {
        form->addRow(mkFormLabel(spec.label), box);
        return;
    }
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(box);
    for (int k : kinds) {
        layout->addWidget(suggestButtons[k]);
        layout->addWidget(formulaLabels[k]);
    }
    // Takes up the spare width, so box, buttons and formulas stay together at the left.
    layout->addStretch();
    form->addRow(mkFormLabel(spec.label), row);
}

QWidget *DatasheetEntryWidget::buildIdentificationGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Driver Identification"));
    QFormLayout *form = mkForm(group);
    makeEdit = new QLineEdit;
    makeEdit->setObjectName(QStringLiteral("make"));
    modelEdit = new QLineEdit;
    modelEdit->setObjectName(QStringLiteral("model"));
    // Starts at today's date, so a new entry has a usable date without any typing.
    dateEdit = new QDateEdit(QDate::currentDate());
    dateEdit->setObjectName(QStringLiteral("date"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    sourceEdit = new QLineEdit;
    sourceEdit->setObjectName(QStringLiteral("source"));
    form->addRow(mkFormLabel("Manufacturer / Make:"), makeEdit);
    form->addRow(mkFormLabel("Model:"), modelEdit);
    // These two captions are kept because showRecordKind rewords them for measured drivers; the
    // texts given here are the datasheet wording.
    heading.dateLabel = mkFormLabel("Date entered:");
    heading.dateLabel->setObjectName(QStringLiteral("dateLabel"));
    heading.byLabel = mkFormLabel("Source:");
    heading.byLabel->setObjectName(QStringLiteral("sourceLabel"));
    form->addRow(heading.dateLabel, dateEdit);
    form->addRow(heading.byLabel, sourceEdit);
    return group;
}

QHBoxLayout *DatasheetEntryWidget::buildButtonRow()
{
    integrityButton = mkActionButton("  Integrity Check  ", "primary");
    integrityButton->setObjectName(QStringLiteral("integrityCheck"));
    saveButton = mkActionButton("  Save to Database  ", "primary", "ok");
    saveButton->setObjectName(QStringLiteral("save"));
    saveAsNewButton = mkActionButton("  Save as New  ", "primary", "info");
    saveAsNewButton->setObjectName(QStringLiteral("saveAsNew"));
    // Hidden from the start, because a form with no stored driver behind it has only one way to
    // save.
    saveAsNewButton->setVisible(false);
    clearButton = mkActionButton("Clear", "plain");
    clearButton->setObjectName(QStringLiteral("clear"));

    auto *row = new QHBoxLayout;
    row->addWidget(integrityButton);
    row->addWidget(saveButton);
    row->addWidget(saveAsNewButton);
    row->addWidget(clearButton);
    row->addStretch();
    return row;
}

QWidget *DatasheetEntryWidget::buildResultsGroup()
{
    resultsGroup = new QGroupBox(QStringLiteral("Integrity Check Results"));
    resultsGroup->setObjectName(QStringLiteral("integrityResults"));
    auto *layout = new QVBoxLayout(resultsGroup);
    // Filled by onIntegrityCheck with the report as HTML, hence the rich text format below.
    resultsLabel = new QLabel;
    resultsLabel->setObjectName(QStringLiteral("integrityHtml"));
    resultsLabel->setWordWrap(true);
    resultsLabel->setTextFormat(Qt::RichText);
    resultsLabel->setProperty("role", QStringLiteral("report"));
    layout->addWidget(resultsLabel);
    // Stays hidden until the first integrity check, which fills the label before showing the
    // group.
    resultsGroup->setVisible(false);
    return resultsGroup;
}

// A record with a measured impedance peak came from the bench (the wizard, the quick form, an
// impedance fit, or a stored measurement); any other was typed from a datasheet or imported.
void DatasheetEntryWidget::showRecordKind(const DriverRecord &record)
{
    const bool measured = record.Zmax > 0;
    // Ids from 0 up belong to stored rows; a negative id marks a record not yet saved. Together
    // with measured this picks one of four titles: Zmax 35 with id -1 gives "Review – Measured",
    // Zmax 0 with id 4 gives "Edit – … from Datasheet".
    const bool stored = record.id >= 0;
    if (measured) {
        heading.title->setText(stored ? tr8("Edit – Measured T/S Parameters")
                                      : tr8("Review – Measured T/S Parameters"));
        heading.intro->setText(
            tr8("Thiele/Small parameters calculated from a measurement. Where a value can be "
                "cross-computed from other fields, a button appears inline — click it to apply the "
                "calculated value. Use <b>Integrity Check</b> to verify all values are "
                "self-consistent before saving."));
    } else {
        heading.title->setText(stored ? tr8("Edit – T/S Parameters from Datasheet")
                                      : tr8("New Entry – T/S Parameters from Datasheet"));
        heading.intro->setText(tr8(
            "Enter Thiele/Small parameters as listed in the manufacturer datasheet. Where a value "
            "can be cross-computed from other fields, a button appears inline — click it to apply "
            "the calculated value. Use <b>Integrity Check</b> to verify all values are "
            "self-consistent before saving."));
    }
    // Both branches set every caption, so switching from a measured driver to a datasheet one
    // leaves no wording behind.
    heading.dateLabel->setText(measured ? tr8("Date measured:") : tr8("Date entered:"));
    heading.byLabel->setText(measured ? tr8("Measured by:") : tr8("Source:"));
    // The empty string clears an earlier hint: the datasheet example would mislead in a field that
    // now asks who measured the driver.
    sourceEdit->setPlaceholderText(
        measured ? QString() : tr8("e.g. manufacturer datasheet rev 1.2, or your name"));
}
