#pragma once

// The class that serves each page of the main window, under the name the window routes through.
#include "enclosure/enclosurewidget.h"
#include "screens/datasheetentrywidget.h"
#include "screens/driverdetailwidget.h"
#include "screens/driverlistwidget.h"
#include "screens/quickentrywidget.h"
#include "screens/tswizard.h"

namespace pages {
using EnclosureWidget = ::EnclosureWidget;
using DriverListWidget = ::DriverListWidget;
using DriverDetailWidget = ::DriverDetailWidget;
using QuickEntryWidget = ::QuickEntryWidget;
using DatasheetEntryWidget = ::DatasheetEntryWidget;
using TSWizard = ::TSWizard;
} // namespace pages
