// The model list: items, selection, the four model buttons, automatic names, colours, the
// swatch that hides a model and drag-and-drop reordering.

#include "enclosure/enclosurewidget.h"

#include "widgets/prompts.h"
#include "widgets/theme.h"
#include "db/driverdb.h"

#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

#include <algorithm>

namespace {

const QString kDash = QStringLiteral("\u2013");

QString numberOrDash(double v, int decimals)
{
    return v > 0 ? QString::number(v, 'f', decimals) : kDash;
}

// The one-line summary after the name: passband, tuning and -3 dB point, or Fc and Qtc.
QString summary(const BoxModel &m)
{
    switch (m.encType) {
    case BoxModel::Bandpass4:
    case BoxModel::Bandpass6:
        return QStringLiteral("[%1 %2\u2013%3 Hz]")
            .arg(m.encType == BoxModel::Bandpass4 ? QStringLiteral("BP4") : QStringLiteral("BP6"),
                 numberOrDash(m.bpFLow, 0), numberOrDash(m.bpFHigh, 0));
    case BoxModel::Vented:
        return QStringLiteral("[fb=%1, F3=%2]").arg(numberOrDash(m.fb, 1), numberOrDash(m.f3, 1));
    default:
        return QStringLiteral("[Fc=%1, Qtc=%2]").arg(numberOrDash(m.fc, 1), numberOrDash(m.qtc, 3));
    }
}

// A hidden model's swatch: the same hue, washed out.
QColor swatchColor(const BoxModel &m)
{
    if (m.visible)
        return m.color;
    const QColor hsl = m.color.toHsl();
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation() / 4, hsl.lightness() / 2 + 30);
}

QIcon swatchIcon(const QColor &c)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(1, 1, 12, 12));
    return QIcon(pm);
}

} // namespace

void EnclosureWidget::updateModelList()
{
    {
        const QSignalBlocker blocker(modelListView);
        modelListView->clear();
        const Theme *theme = Theme::instance();
        for (int i = 0; i < models.size(); ++i) {
            const BoxModel &m = models[i];
            const QString text = QStringLiteral("%1  %2").arg(m.name, summary(m));
            auto *item = new QListWidgetItem(swatchIcon(swatchColor(m)), text);
            if (m.visible) {
                item->setForeground(theme->textPrimary());
                item->setToolTip(
                    text + QStringLiteral("\nVisible \u2014 click the swatch to hide from plots"));
            } else {
                item->setForeground(theme->textDisabled());
                QFont f = item->font();
                f.setItalic(true);
                item->setFont(f);
                item->setToolTip(
                    text + QStringLiteral("\nHidden \u2014 click the swatch to show on plots"));
            }
            item->setData(Qt::UserRole, i);
            modelListView->addItem(item);
        }
        if (currentIndex >= 0 && currentIndex < models.size())
            modelListView->setCurrentRow(currentIndex);
    }
    paramTabs->setEnabled(!models.isEmpty());
}

void EnclosureWidget::onModelSelected(int row)
{
    if (row < 0 || row >= models.size()) {
        currentIndex = -1;
        clearFields();
    } else {
        currentIndex = row;
        loadModelIntoFields(row);
    }
    updatePlot();
    updateParamWarnings();
}

void EnclosureWidget::onAddModel()
{
    BoxModel m;
    m.color = nextColor();
    models.append(m);
    currentIndex = int(models.size()) - 1;
    refreshAutoName(currentIndex);
    updateModelList();
    loadModelIntoFields(currentIndex);
    updatePlot();
}

void EnclosureWidget::onDuplicateModel()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    BoxModel copy = models[currentIndex];
    copy.color = nextColor();
    if (!copy.autoName)
        copy.name += QStringLiteral(" (copy)");
    models.insert(currentIndex + 1, copy);
    ++currentIndex;
    refreshAutoName(currentIndex);
    recalculate(currentIndex);
    updateModelList();
    loadModelIntoFields(currentIndex);
    updatePlot();
}

void EnclosureWidget::onRemoveModel()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    models.removeAt(currentIndex);
    if (!models.isEmpty()) {
        currentIndex = std::min(currentIndex, int(models.size()) - 1);
        loadModelIntoFields(currentIndex);
    } else {
        currentIndex = -1;
        clearFields();
    }
    updateModelList();
    updatePlot();
    updateParamWarnings();
}

void EnclosureWidget::onRenameModel()
{
    if (currentIndex < 0 || currentIndex >= models.size())
        return;
    bool ok = false;
    const QString text = prompts::getText(this, QStringLiteral("Rename Model"),
                                          QStringLiteral("Name:"), models[currentIndex].name, &ok);
    const QString name = text.trimmed();
    if (!ok || name.isEmpty())
        return;
    models[currentIndex].name = name;
    models[currentIndex].autoName = false;
    updateModelList();
    updatePlot();
}

void EnclosureWidget::refreshAutoName(int index)
{
    if (index < 0 || index >= models.size() || !models[index].autoName)
        return;
    BoxModel &m = models[index];

    QString driver;
    const int comboIndex = m.driverId >= 0 ? int(driverIds.indexOf(m.driverId)) : -1;
    if (comboIndex >= 0) {
        driver = driverCombo->itemText(comboIndex);
        const int paren = int(driver.indexOf(QLatin1Char('(')));
        if (paren > 0)
            driver = driver.left(paren);
        driver = driver.trimmed();
    }
    if (driver.isEmpty())
        driver = QStringLiteral("Driver");

    QString volume;
    QString type;
    switch (m.encType) {
    case BoxModel::InfiniteBaffle:
        volume = QStringLiteral("IB");
        type = QStringLiteral("IB");
        break;
    case BoxModel::Bandpass4:
    case BoxModel::Bandpass6:
        volume = QStringLiteral("%1+%2 L").arg(QString::number(m.volumeL, 'f', 0),
                                               QString::number(m.volumeFront_L, 'f', 0));
        type = m.encType == BoxModel::Bandpass4 ? QStringLiteral("BP4") : QStringLiteral("BP6");
        break;
    default:
        volume = QStringLiteral("%1 L").arg(QString::number(m.volumeL, 'f', 0));
        type = m.encType == BoxModel::Vented ? QStringLiteral("vented") : QStringLiteral("sealed");
        break;
    }
    if (m.mounting == BoxModel::Isobaric)
        type += QStringLiteral(" iso");
    m.name = QStringLiteral("%1 / %2 / %3").arg(driver, volume, type);
}

// The first palette colour that no model uses; when all are taken, the palette is reused by
// model count.
QColor EnclosureWidget::nextColor() const
{
    const QList<QColor> palette = Theme::instance()->curvePalette();
    if (palette.isEmpty())
        return QColor(QStringLiteral("#D97706"));
    for (const QColor &c : palette) {
        const bool used = std::any_of(models.begin(), models.end(),
                                      [&](const BoxModel &m) { return m.color == c; });
        if (!used)
            return c;
    }
    return palette[models.size() % palette.size()];
}

void EnclosureWidget::addDriverModel(int driverId)
{
    if (!database || !database->isOpen())
        return;
    bool ok = false;
    const DriverRecord r = loadUsableDriver(driverId, &ok);
    if (!ok)
        return;
    BoxModel m = modelForDriver(r);
    m.color = nextColor();
    models.append(m);
    currentIndex = int(models.size()) - 1;
    refreshAutoName(currentIndex);
    recalculate(currentIndex);
    updateModelList();
    loadModelIntoFields(currentIndex);
    updatePlot();
}

// A press on the leftmost 22 px of an item toggles whether its model is drawn.
bool EnclosureWidget::handleSwatchPress(QEvent *event)
{
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    const QPoint pos = me->position().toPoint();
    QListWidgetItem *item = modelListView->itemAt(pos);
    if (!item)
        return false;
    const QRect rect = modelListView->visualItemRect(item);
    if (pos.x() < rect.left() || pos.x() > rect.left() + 21)
        return false;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= models.size())
        return false;
    models[index].visible = !models[index].visible;
    updateModelList();
    updatePlot();
    return true;
}

void EnclosureWidget::onListReordered()
{
    const int count = int(models.size());
    if (modelListView->count() != count)
        return;
    QList<BoxModel> reordered;
    reordered.reserve(count);
    QList<bool> seen(count, false);
    int newCurrent = -1;
    for (int row = 0; row < count; ++row) {
        const int index = modelListView->item(row)->data(Qt::UserRole).toInt();
        // An order that does not name every model exactly once would lose one.
        if (index < 0 || index >= count || seen[index])
            return;
        seen[index] = true;
        if (index == currentIndex)
            newCurrent = row;
        reordered.append(models[index]);
    }
    models = reordered;
    currentIndex = newCurrent;
    updateModelList();
    updatePlot();
}

void EnclosureWidget::onListContextMenu(const QPoint &pos)
{
    const int row = modelListView->indexAt(pos).row();
    if (row < 0 || row >= models.size())
        return;
    const QColor chosen =
        prompts::getColor(models[row].color, this, QStringLiteral("Choose plot colour"));
    if (!chosen.isValid())
        return;
    models[row].color = chosen;
    updateModelList();
    updatePlot();
}
