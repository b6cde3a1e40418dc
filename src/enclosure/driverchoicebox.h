#pragma once

#include "db/driversummary.h"

#include <QComboBox>

#include <optional>

class DriverChoiceModel;

// The enclosure page's choice of database driver: a combo over every usable driver, sorted by
// make and model, that the user can also type into. Typing any part of a make or model lists the
// matching drivers (case is ignored); the arrow keys and Return pick one. Its width does not
// depend on the entries, so a long list costs nothing to lay out.
class DriverChoiceBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriverChoiceBox(QWidget *parent = nullptr);

    // Replaces the entries and shows `selectedId` (or "(manual entry)" when it is not listed),
    // without reporting a change of the current index.
    void setDrivers(const DriverSummaries &drivers, qint64 selectedId);
    int indexOfDriver(qint64 driverId) const;
    std::optional<qint64> driverIdAt(int index) const;
    QString driverName(qint64 driverId) const;

private:
    void restoreShownText();

    DriverChoiceModel *choices = nullptr;
};
