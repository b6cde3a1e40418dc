#pragma once

#include <QString>

// The "What's this?" texts of the enclosure page's tabs (Shift+F1, then a click anywhere in a
// tab): what each quantity means for the sound and for the build, in plain words. Rich text.
namespace helptexts {

QString driverTab();
QString chambersTab();
QString portTab();
QString radiatorTab();
QString lineTab();

// The plot tabs in their order on the page: SPL, group delay, power / impedance, excursion,
// port velocity, maximum SPL. Empty for any other index.
QString plotTab(int index);
inline constexpr int kPlotTabs = 6;

} // namespace helptexts
