#pragma once

#include <QDialog>

struct DriverRecord;

// The stored record of a model's driver, read-only, with a way on to editing it. Window-modal
// once opened and deleted when closed; it never blocks, so tests can reach it.
class DriverParamsDialog : public QDialog
{
    Q_OBJECT
public:
    DriverParamsDialog(const DriverRecord &record, QWidget *parent);

signals:
    // The user asked to edit the driver; the dialog has closed.
    void editRequested(int driverId);
};
