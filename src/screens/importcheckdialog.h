#pragma once

#include "db/drivercsv.h"
#include "db/importcheck.h"

#include <QDialog>
#include <QList>

class QLabel;
class QTreeView;

// "Check imported values": every imported driver whose values look mistyped, each warning on a
// row of its own, then every value that could not be read and was stored as 0. However long the
// list, the box fits the screen and the list scrolls inside it; Copy (or Ctrl+C on a selection)
// puts the rows on the clipboard as tab-separated text.
class ImportCheckDialog : public QDialog
{
    Q_OBJECT
public:
    // `issueCount` counts the unreadable values, listed or not (drivercsv::kMaxListedIssues).
    ImportCheckDialog(const QList<importcheck::FlaggedDriver> &flagged,
                      const QList<drivercsv::ParseIssue> &issues, qsizetype issueCount,
                      qsizetype imported, QWidget *parent = nullptr);

    // The rows as copied: a header line, then "where<TAB>finding" per row, each ending "\n".
    // Only the selected rows when `selectedOnly` and some are selected.
    QString tableText(bool selectedOnly = false) const;

private:
    void copy(bool selectedOnly);
    void fitScreen();

    QLabel *intro = nullptr;
    QTreeView *list = nullptr;
};
