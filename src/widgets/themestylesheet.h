#pragma once

#include <QString>

// The application style sheet with upper-case colour tokens ("%PAGE_BG%") still in place.
QString themeStylesheetTemplate();
