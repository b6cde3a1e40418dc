#pragma once

// The class that serves each page of the main window. A page that is not built yet is served by
// a placeholder; when the real page lands, its alias here names the real class instead (and its
// header is included in place of the placeholders).
#include "app/placeholderpages.h"
#include "enclosure/enclosurewidget.h"
#include "screens/datasheetentrywidget.h"
#include "screens/driverdetailwidget.h"
#include "screens/driverlistwidget.h"
#include "screens/quickentrywidget.h"

namespace pages {
using EnclosureWidget = ::EnclosureWidget;
using DriverListWidget = ::DriverListWidget;
using DriverDetailWidget = ::DriverDetailWidget;
using QuickEntryWidget = ::QuickEntryWidget;
using DatasheetEntryWidget = ::DatasheetEntryWidget;
using TSWizard = placeholder::TSWizard;
} // namespace pages
