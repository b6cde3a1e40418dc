#include "screens/driverdetailwidget.h"

#include "widgets/theme.h"
#include "screens/driverdetailwidget_rows.h"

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

const QString valueStyle = QStringLiteral("font-weight:bold;color:%text2%;font-size:10pt;");

QGroupBox *makeSection(const QString &title, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setStyleSheet(themed(QStringLiteral(
        "QGroupBox{font-weight:bold;border:1px solid %border%;border-radius:6px;margin-top:20px;"
        "padding:14px 8px 8px 8px;}QGroupBox::title{subcontrol-origin:margin;left:10px;padding:0 "
        "6px;color:%accent%;}")));
    return group;
}

QFormLayout *mkForm(QGroupBox *group)
{
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(6);
    return form;
}

QPushButton *mkButton(const QString &text, const QString &objectName, const QString &style,
                      QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setStyleSheet(themed(style));
    return button;
}

const QString plainButtonStyle =
    QStringLiteral("QPushButton{background:%input%;color:%text2%;border:1px solid %border2%;"
                   "border-radius:4px;padding:5px 16px;}");

} // namespace

void DriverDetailWidget::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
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
    warningsBox->setTextFormat(Qt::PlainText);
    warningsBox->setStyleSheet(
        themed(QStringLiteral("QLabel{color:%warn%; background:%panel%; border:1px solid %warn%;"
                              "border-radius:4px; padding:8px 12px;}")));
    warningsBox->hide();
    page->addWidget(warningsBox);

    legend = new QLabel(content);
    legend->setObjectName(QStringLiteral("legend"));
    legend->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    legend->setTextFormat(Qt::RichText);
    legend->setToolTip(QStringLiteral(
        "Coloured values: calculated = derived from other fields, user-entered = typed in by "
        "hand."));
    page->addWidget(legend);

    page->addWidget(buildIdentitySection(content));
    setupSection = buildSetupSection(content);
    page->addWidget(setupSection);

    QGroupBox *raw =
        buildGridSection(QStringLiteral("Raw Measurements"), int(Section::Raw), false, content);
    auto *rawGrid = static_cast<QGridLayout *>(raw->layout());
    reopenButton =
        mkButton(QStringLiteral("Reopen as Quick Measurement"), QStringLiteral("reopenButton"),
                 QStringLiteral("QPushButton{background:%input%;color:%text2%;border:"
                                "1px solid %border2%;border-radius:4px;padding:5px "
                                "14px;}QPushButton:hover{background:%inputFocus%;}"),
                 raw);
    reopenButton->setToolTip(QStringLiteral(
        "Load these raw measurements back into the Quick Measurement form to re-check or redo "
        "values — saving updates this same driver."));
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
    notesValue->setStyleSheet(themed(QStringLiteral("color:%text2%; padding:4px;")));
    notesLayout->addWidget(notesValue);
    page->addWidget(notes);

    page->addStretch();
    scroll->setWidget(content);
}

QWidget *DriverDetailWidget::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Driver Detail"), header);
    title->setStyleSheet(
        themed(QStringLiteral("font-size:14pt; font-weight:bold; color:%text2%;")));
    useButton = mkButton(QStringLiteral("Use for Enclosure"), QStringLiteral("useButton"),
                         QStringLiteral("QPushButton{background:%accent%;color:%onAccent%;border-"
                                        "radius:4px;padding:5px 16px;font-weight:bold;}"
                                        "QPushButton:hover{background:%accentHov%;}"),
                         header);
    editButton = mkButton(
        QStringLiteral("Edit"), QStringLiteral("editButton"),
        plainButtonStyle + QStringLiteral("QPushButton:hover{background:%inputFocus%;}"), header);
    deleteButton = mkButton(QStringLiteral("Delete"), QStringLiteral("deleteButton"),
                            plainButtonStyle +
                                QStringLiteral("QPushButton:hover{background:%error%;color:white;"
                                               "border-color:%error%;}"),
                            header);
    row->addWidget(title);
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

QGroupBox *DriverDetailWidget::buildGridSection(const QString &title, int section, bool header,
                                                QWidget *parent)
{
    QGroupBox *group = makeSection(title, parent);
    auto *grid = new QGridLayout(group);
    grid->setSpacing(6);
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
            label->setStyleSheet(themed(QStringLiteral("color:%muted%;font-size:8pt;")));
            grid->addWidget(label, row, col);
        }
        ++row;
    }
    for (int i = 0; i < int(gridRows.size()); ++i) {
        if (int(gridRows[i].section) == section)
            tsRow(grid, row++, i, group);
    }
    return group;
}

// Identity, setup and notes values: user text is always shown as typed, never as markup.
QLabel *DriverDetailWidget::valLbl(const QString &field, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("–"), parent);
    label->setObjectName(QStringLiteral("value_") + field);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(themed(QStringLiteral("font-weight:bold; color:%text2%;")));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    values.insert(field, label);
    return label;
}

void DriverDetailWidget::tsRow(QGridLayout *grid, int row, int tableRow, QWidget *parent)
{
    const driverdetail::GridRow &def = gridRows[tableRow];
    auto *sym = new QLabel(QString::fromUtf8(def.sym), parent);
    QFont bold = sym->font();
    bold.setBold(true);
    sym->setFont(bold);
    sym->setMinimumWidth(42);
    auto *name = new QLabel(QString::fromUtf8(def.name), parent);
    name->setStyleSheet(themed(QStringLiteral("color:%muted%;")));
    auto *value = new QLabel(QStringLiteral("–"), parent);
    const QString field = QString::fromLatin1(def.field);
    value->setObjectName(QStringLiteral("value_") + field);
    // Only the verification value carries its own colour markup.
    value->setTextFormat(field == QLatin1String("fs_verify") ? Qt::RichText : Qt::PlainText);
    value->setStyleSheet(themed(valueStyle));
    auto *unit = new QLabel(QString::fromUtf8(def.unit), parent);
    unit->setStyleSheet(themed(QStringLiteral("color:%unit%;")));
    grid->addWidget(sym, row, 0);
    grid->addWidget(name, row, 1);
    grid->addWidget(value, row, 2);
    grid->addWidget(unit, row, 3);
    values.insert(field, value);
}
