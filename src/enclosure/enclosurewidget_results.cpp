// Results of the models, the optimum sealed volume hint and the five alignment buttons.

#include "enclosure/enclosurewidget.h"

#include "widgets/numericinputs.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"
#include "engine/alignments.h"
#include "engine/metrics.h"

#include <QLabel>

void EnclosureWidget::recalculate(int index)
{
    if (index < 0 || index >= models.size())
        return;
    const ModelResults r = computeResults(models[index]);
    storeResults(models[index], r);
    // Missing inputs zero the stored results but leave the rows as they were.
    if (index == currentIndex && r.computed)
        showResultRows(models[index]);
    emit recalculated(index);
}

void EnclosureWidget::recalculateAll()
{
    for (int i = 0; i < models.size(); ++i)
        recalculate(i);
}

void EnclosureWidget::showResultRows(const BoxModel &m)
{
    const ResultRowTexts t = resultRowTexts(m, Theme::instance()->textMuted());
    const QString texts[6] = {t.alpha, t.fc, t.qtc, t.f3, t.eta0, t.spl};
    for (int i = 0; i < 6; ++i)
        resultValues[i]->setText(texts[i]);
}

void EnclosureWidget::clearResultRows()
{
    for (QLabel *value : std::as_const(resultValues))
        value->setText(QStringLiteral("\u2013"));
}

// The sealed volume for Qtc 0.707 from the Qts and Vas fields as typed (no added mass, driver
// count or isobaric fold).
void EnclosureWidget::updateOptSealedHint()
{
    const int type =
        currentIndex >= 0 && currentIndex < models.size() ? models[currentIndex].encType : -1;
    const QString hint =
        type < 0 ? QString() : optimumSealedHint(type, qtsBox->value(), vasBox->value());
    alignHint->setText(hint);
    alignHint->setVisible(!hint.isEmpty());
}

void EnclosureWidget::finishAlignment(const AlignmentOutcome &o)
{
    if (!o.ok) {
        prompts::information(this, o.title, o.text);
        return;
    }
    BoxModel &m = models[currentIndex];
    applyAlignment(m, o);
    // The sized fields show the new values without signalling a second recomputation.
    loadingFields = true;
    fillChamberAndTuningFields(m);
    loadingFields = false;
    // The automatic name carries the volume and the port length follows volume and tuning.
    refreshAutoName(currentIndex);
    updatePortLength();
    recalculate(currentIndex);
    updateModelList();
    updatePlot();
}

void EnclosureWidget::onAlignBessel()
{
    if (currentIndex >= 0 && currentIndex < models.size())
        finishAlignment(alignBessel(effectiveModel(models[currentIndex])));
}

void EnclosureWidget::onAlignB2()
{
    if (currentIndex >= 0 && currentIndex < models.size())
        finishAlignment(alignButterworth(effectiveModel(models[currentIndex])));
}

void EnclosureWidget::onAlignB4()
{
    if (currentIndex >= 0 && currentIndex < models.size())
        finishAlignment(alignB4(effectiveModel(models[currentIndex])));
}

void EnclosureWidget::onAlignBP4Flat()
{
    if (currentIndex >= 0 && currentIndex < models.size())
        finishAlignment(alignBP4Flat(effectiveModel(models[currentIndex])));
}

void EnclosureWidget::onAlignBP6Flat()
{
    if (currentIndex >= 0 && currentIndex < models.size())
        finishAlignment(alignBP6Flat(effectiveModel(models[currentIndex])));
}
