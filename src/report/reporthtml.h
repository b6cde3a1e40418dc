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

// The five plots of the report and the image resource key of each ("plot://<key>").
inline constexpr std::array<const char *, 5> titles = {
    "SPL Response", "Group Delay", "Voltage Demand", "Cone Excursion", "Port Velocity"};
inline constexpr std::array<const char *, 5> keys = {"spl", "gd", "volt", "exc", "pv"};

// The whole document: title page, plot pages and the comparison page.
QString buildHtml(const PdfReportOptions &options, const QList<BoxModel> &models);

// Colour swatch, "M<n>" and name of every model.
QString buildSharedLegend(const QList<BoxModel> &models);

// "Driver T/S", "Enclosure & Port" and "Results & Output" for the applied power in W.
QString buildComparativeTables(const QList<BoxModel> &models, double appliedPower);

// One table with a column per model; a row whose every cell is "&mdash;" is left out.
QString buildCmpTable(const QString &title, const QList<CmpRow> &rows,
                      const QList<BoxModel> &models);

} // namespace reporthtml
