#pragma once

#include "driver/driverrecord.h"

#include <QHash>
#include <QString>
#include <QWidget>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

// One stored driver, read-only: identity, setup, raw readings, small- and large-signal
// parameters and notes, with plausibility warnings and colour marks that tell calculated values
// from typed ones. Its buttons only hand the driver's id on; the owner performs the actions.
class DriverDetailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DriverDetailWidget(QWidget *parent = nullptr);

    qint64 driverId() const { return currentId; }
    // The value label of a shown quantity by its record field name ("Re", "Qts", "make",
    // "fs_verify", "notes", …); nullptr for an unknown name.
    QLabel *valueLabel(const QString &field) const { return values.value(field); }

public slots:
    void loadDriver(const DriverRecord &record);
    void clear();

signals:
    void useRequested(qint64 id);
    void editRequested(qint64 id);
    void deleteRequested(qint64 id);
    void reopenQuickRequested(qint64 id);

private:
    void buildUi();
    QWidget *buildHeader(QWidget *parent);
    QGroupBox *buildIdentitySection(QWidget *parent);
    QGroupBox *buildSetupSection(QWidget *parent);
    QGroupBox *buildGridSection(const QString &title, int section, bool header, QWidget *parent);
    QLabel *valLbl(const QString &field, QWidget *parent);
    void tsRow(QGridLayout *grid, int row, int tableRow, QWidget *parent);
    struct TextRow
    {
        const char *sym;
        const char *name;
        const char *field;
    };
    void textRow(QGridLayout *grid, int row, const TextRow &def, QWidget *parent);
    void fillGridRows(const DriverRecord &record);
    void showWarnings(const DriverRecord &record);
    void applyOriginColours(const DriverRecord &record);
    void showResonanceVerification(const DriverRecord &record);
    void emitWithId(void (DriverDetailWidget::*signal)(qint64));

    qint64 currentId = -1;
    QHash<QString, QLabel *> values;

    QLabel *warningsBox = nullptr;
    QLabel *legend = nullptr;
    QGroupBox *setupSection = nullptr;
    QPushButton *useButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *reopenButton = nullptr;
};
