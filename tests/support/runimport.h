#pragma once

#include "screens/driverlistwidget.h"

#include <QSignalSpy>

// The driver list's import reads and stores on a thread of its own and ends after onImportCsv
// returns: this starts it and handles events until it has ended. The limit is only there so
// that a broken import fails the test instead of hanging it; nothing depends on its length.
namespace runimport {

inline bool importFile(DriverListWidget &page)
{
    QSignalSpy done(&page, &DriverListWidget::importFinished);
    page.onImportCsv();
    return !done.isEmpty() || done.wait(120000);
}

} // namespace runimport
