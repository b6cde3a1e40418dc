#pragma once

#include "driver/driverrecord.h"

#include <QDialog>
#include <QList>

class QTableWidget;

// "Compare Drivers": two to four drivers side by side, one column each, with the best value of
// every row that has a clear direction highlighted, and a button that copies the table as CSV.
class CompareDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CompareDialog(const QList<DriverRecord> &drivers, QWidget *parent = nullptr);

    QTableWidget *table() const { return compareTable; }

public slots:
    void onCopyCsv();

private:
    void buildUi();
    void fillTable();
    void fitSize();

    QList<DriverRecord> drivers;
    QTableWidget *compareTable = nullptr;
};
