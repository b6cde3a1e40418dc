/*
 * Shows the models as list items with four buttons below, and turns what the user does there into
 * signals; it changes no model itself. setModels() rebuilds the whole list and stores in each item
 * the index of its model. Presses and drops arrive through an event filter on the list's viewport,
 * because a swatch press has to be caught before the list treats it as a selection or the start of
 * a drag. After a drop the stored indices, read from top to bottom, are the new order, and they
 * hold until the next setModels().
 */
#include "enclosure/modellistpanel.h"

#include "enclosure/enclosurewidget_parts.h"
#include "enclosure/resulttexts.h"
#include "widgets/stylerole.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace enclosureui;

namespace {

// A hidden model's swatch: the same hue, washed out.
QColor swatchColor(const BoxModel &m)
{
    if (m.visible)
        return m.color;
    const QColor hsl = m.color.toHsl();
    // A quarter of the saturation, and a lightness squeezed from 0..255 into 30..157, so that
    // neither a black nor a white model ends at the extreme: saturation 200 and lightness 128
    // become 50 and 94.
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation() / 4, hsl.lightness() / 2 + 30);
}

// The circle is 12 px wide in a 14 px pixmap; the free pixel on each side leaves room for its
// smoothed edge.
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

// A tooltip that looks like markup is shown as rich text, and the name is whatever the user
// typed (or a file brought): the tooltip is made rich text on purpose, with the name escaped,
// so a name is always shown as written and never loads anything.
QString toolTipFor(const QString &text, bool visible)
{
    // Escaping comes before any markup is added, otherwise the line break and the hard spaces
    // below would be escaped too and shown as text.
    QString escaped = text.toHtmlEscaped();
    // Rich text folds a run of spaces into one; a hard space keeps the two that setModels() puts
    // between name and summary.
    escaped.replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
    return escaped + QStringLiteral("<br>") +
           (visible ? QStringLiteral("Visible \u2014 click the swatch to hide from plots")
                    : QStringLiteral("Hidden \u2014 click the swatch to show on plots"));
}

QPushButton *mkModelButton(const QString &text, const char *name, bool primary, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    stylerole::setRole(button, "tool");
    if (primary)
        stylerole::set(button, "tone", QStringLiteral("accent"));
    return button;
}

} // namespace

ModelListPanel::ModelListPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *header = mkHeader(QStringLiteral("MODELS"), this);

    view = new QListWidget(this);
    view->setObjectName(QStringLiteral("encModelList"));
    // Items can be moved within this list but not dragged in from elsewhere, so a drop is a new
    // order of the same items.
    view->setDragDropMode(QAbstractItemView::InternalMove);
    view->setDefaultDropAction(Qt::MoveAction);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // A long entry keeps the start of its name, what tells the models apart; the figures after
    // it give way first (the whole text is in the tooltip).
    view->setTextElideMode(Qt::ElideRight);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setWordWrap(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse and drop events of an item view go to its viewport, so a filter on the list itself
    // would not see them.
    view->viewport()->installEventFilter(this);

    auto *add = mkModelButton(QStringLiteral("+ ADD"), "encAddModel", true, this);
    auto *remove = mkModelButton(QStringLiteral("\u2212 REMOVE"), "encRemoveModel", false, this);
    auto *duplicate = mkModelButton(QStringLiteral("DUPLICATE"), "encDuplicateModel", false, this);
    auto *rename = mkModelButton(QStringLiteral("RENAME"), "encRenameModel", false, this);

    connect(view, &QListWidget::currentRowChanged, this, &ModelListPanel::rowSelected);
    connect(view, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click below the last item gives row -1 and asks for nothing.
        const int row = view->indexAt(pos).row();
        if (row >= 0)
            emit colourRequested(row);
    });
    connect(add, &QPushButton::clicked, this, &ModelListPanel::addRequested);
    connect(remove, &QPushButton::clicked, this, &ModelListPanel::removeRequested);
    connect(duplicate, &QPushButton::clicked, this, &ModelListPanel::duplicateRequested);
    connect(rename, &QPushButton::clicked, this, &ModelListPanel::renameRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(header);
    layout->addWidget(view, 1);
    auto *row1 = new QHBoxLayout;
    row1->setSpacing(4);
    row1->addWidget(add);
    row1->addWidget(remove);
    layout->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->setSpacing(4);
    row2->addWidget(duplicate);
    row2->addWidget(rename);
    layout->addLayout(row2);
}

void ModelListPanel::setModels(const QList<BoxModel> &models, int current)
{
    // clear() and setCurrentRow() change the current row; unblocked, they would emit rowSelected
    // as if the user had picked a model.
    const QSignalBlocker blocker(view);
    view->clear();
    const Theme *theme = Theme::instance();
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel &m = models[i];
        const QString text = QStringLiteral("%1  %2").arg(m.name, resulttexts::summary(m));
        auto *item = new QListWidgetItem(swatchIcon(swatchColor(m)), text);
        item->setToolTip(toolTipFor(text, m.visible));
        if (m.visible) {
            item->setForeground(theme->textPrimary());
        } else {
            item->setForeground(theme->textDisabled());
            QFont f = item->font();
            f.setItalic(true);
            item->setFont(f);
        }
        // The index travels with the item when it is dragged, which is what lets
        // readDroppedOrder() tell where each model went.
        item->setData(Qt::UserRole, i);
        view->addItem(item);
    }
    // With an index out of range, such as -1 for an empty list, no row is made current.
    if (current >= 0 && current < models.size())
        view->setCurrentRow(current);
}

bool ModelListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the event from the list; whatever is not consumed goes on as usual.
    if (watched == view->viewport() && handleViewportEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool ModelListPanel::handleViewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && handleSwatchPress(event))
        return true;
    if (event->type() == QEvent::Drop) {
        // Let the list move its items first, then read the new order from them.
        QMetaObject::invokeMethod(this, &ModelListPanel::readDroppedOrder, Qt::QueuedConnection);
    }
    // A drop is reported as not consumed, since the list still has to carry out the move that the
    // queued call will read.
    return false;
}

// A press on the leftmost 22 px of an item toggles whether its model is drawn.
bool ModelListPanel::handleSwatchPress(QEvent *event)
{
    // The cast relies on the caller having checked that this is a mouse button press.
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    const QPoint pos = me->position().toPoint();
    QListWidgetItem *item = view->itemAt(pos);
    if (!item)
        return false;
    const QRect rect = view->visualItemRect(item);
    // Both the position and the item's rectangle are in viewport coordinates. With the left edge
    // at 0, x = 21 still hits the swatch and x = 22 is left to the list.
    if (pos.x() < rect.left() || pos.x() > rect.left() + 21)
        return false;
    emit visibilityToggled(item->data(Qt::UserRole).toInt());
    // Consuming the press means that toggling a model neither selects its row nor starts a drag.
    return true;
}

// Runs from the event loop once the drop has been handled. Dragging the first of three models to
// the end gives 1, 2, 0; a drop that changes nothing gives 0, 1, 2 and is reported as well, so the
// receiver has to cope with an unchanged order.
void ModelListPanel::readDroppedOrder()
{
    QList<int> order;
    for (int row = 0; row < view->count(); ++row)
        order.append(view->item(row)->data(Qt::UserRole).toInt());
    emit reordered(order);
}
