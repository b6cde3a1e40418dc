#pragma once

#include "engine/boxmodel.h"
#include "engine/modelstate.h"

#include <QList>
#include <QWidget>

class DiagramView;
class PortSectionEditor;
class QLabel;
class QPushButton;

// The PORT tab: the main port section, the section drawing and, for a 6th-order bandpass, the
// front port section, arranged side by side for one port or in two columns for two.
class PortTab : public QWidget
{
    Q_OBJECT
public:
    explicit PortTab(QWidget *parent = nullptr);

    // Shows the model's ports and what the engine derived for them.
    void setModel(const BoxModel &m, const modelstate::ModelState &state);
    // No model: initial values, dashes and an empty drawing.
    void clear();
    // The enclosing scroll area cached the old arrangement's size; a hidden tab does not pass
    // the change on by itself.
    void refit();

    // Every spin box and combo box of the tab, for the page's uniform input height.
    QList<QWidget *> inputs() const;

    // One line under the port explaining the size just set for the excursion limit; it goes
    // when the port is changed again.
    void showSizingNote(const BoxModel &sized, const QString &note);

signals:
    // The user changed a control: the model with the change applied.
    void modelEdited(const BoxModel &m);
    // "Size port for Xmax": the page sizes the main port of the current vented model.
    void sizeForXmaxRequested();

private:
    void arrange(bool dual);
    void showType(int encType);

    PortSectionEditor *mainPort = nullptr;
    PortSectionEditor *frontPort = nullptr;
    QLabel *title = nullptr;
    QWidget *arrangement = nullptr;
    QWidget *frontGroup = nullptr;
    DiagramView *diagram = nullptr;
    QList<QWidget *> decor; // rules and headers of the current arrangement
    bool dual = false;
    QPushButton *sizeForXmax = nullptr;
    QLabel *sizingNote = nullptr;
    double sizedWidth_mm = 0; // the port the note speaks of
    double sizedHeight_mm = 0;
    int sizedShape = -1;
};
