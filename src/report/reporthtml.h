#pragma once

#include "engine/boxmodel.h"
#include "report/pdfreport.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

// One row of a comparison table: its label and the cell text of a model.
struct CmpRow
{
    QString label;
    std::function<QString(const BoxModel &)> value;
};

// The report's HTML, laid out by the rich-text engine onto the PDF pages. Models appear under
// the short labels "M1", "M2", … in the order given.
namespace reporthtml {

// The six plots of the report and the image resource key of each ("plot://<key>").
inline constexpr std::array<const char *, 6> titles = {"SPL Response",   "Group Delay",
                                                       "Voltage Demand", "Cone Excursion",
                                                       "Port Velocity",  "Maximum SPL"};
inline constexpr std::array<const char *, 6> keys = {"spl", "gd", "volt", "exc", "pv", "maxspl"};

// Size in the document's pixels of a legend's line sample, and the image resource that holds
// the sample of the model at this place ("swatch://M<n>", n from 1).
inline constexpr int kSwatchWidth = 56;
inline constexpr int kSwatchHeight = 14;
QString swatchKey(int modelIndex);

// The whole document: title page, plot pages, the comparison page and each model's box plan.
QString buildHtml(const PdfReportOptions &options, const QList<BoxModel> &models);

// Line sample, "M<n>" and name of every model.
QString buildSharedLegend(const QList<BoxModel> &models);

// "Driver T/S", "Enclosure & Port" and "Results & Output" for the applied power in W, which is
// the power of each driver when perDriver is set and the total of each model otherwise.
QString buildComparativeTables(const QList<BoxModel> &models, double appliedPower,
                               bool perDriver = false);

// One table with a column per model; a row whose every cell is "&mdash;" is left out.
QString buildCmpTable(const QString &title, const QList<CmpRow> &rows,
                      const QList<BoxModel> &models);

} // namespace reporthtml
