#pragma once

#include "engine/boxmodel.h"

#include <QList>
#include <QWidget>

class QListWidget;

// The MODELS part of the page's left panel: one list item per model (colour swatch, name and a
// one-line summary; hidden models washed out and in italics) and the four model buttons. A
// press on an item's swatch asks to hide or show that model, a drag reorders the list, the
// context menu asks for a colour.
class ModelListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ModelListPanel(QWidget *parent = nullptr);

    // Shows the models with `current` selected; no selection is reported.
    void setModels(const QList<BoxModel> &models, int current);

    QListWidget *list() const { return view; }
    // Events of the list's viewport: a swatch press (consumed) and a drop (read afterwards).
    bool handleViewportEvent(QEvent *event);

signals:
    void rowSelected(int row);
    void addRequested();
    void removeRequested();
    void duplicateRequested();
    void renameRequested();
    void visibilityToggled(int index);
    void colourRequested(int index);
    // After a drag: the model indices in their new order.
    void reordered(const QList<int> &order);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleSwatchPress(QEvent *event);
    void readDroppedOrder();

    QListWidget *view = nullptr;
};
