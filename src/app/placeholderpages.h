#pragma once

#include "driver/driverrecord.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QWidget>

class DriverDatabase;

// Stand-ins for the pages that are not built yet. Each has the constructor, signals and slots
// the main window routes through, and remembers the calls it received, so that the routing can
// be exercised before the real pages exist. They live in their own namespace so that they never
// clash with a real page of the same name.
namespace placeholder {

// A titled, empty page.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    PlaceholderPage(const QString &title, QWidget *parent);

    // Names of the slots called so far, in order ("refresh", "clear", "loadRecord", …).
    QStringList calls;
    DriverRecord lastRecord;
};

class EnclosureWidget : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit EnclosureWidget(DriverDatabase *database, QWidget *parent = nullptr);

    QList<int> addedDriverIds;

public slots:
    void refreshDriverList();
    void addDriverModel(int driverId);

signals:
    void editDriverRequested(int driverId);
};

class DriverListWidget : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit DriverListWidget(DriverDatabase *database, QWidget *parent = nullptr);

public slots:
    void refresh();

signals:
    void driverSelected(int id);
    void editRequested(int id);
    void deleteRequested(int id);
    void useRequested(int id);
};

class DriverDetailWidget : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit DriverDetailWidget(QWidget *parent = nullptr);

public slots:
    void loadDriver(const DriverRecord &record);
    void clear();

signals:
    void editRequested(int id);
    void deleteRequested(int id);
    void useRequested(int id);
    void reopenQuickRequested(int id);
};

class QuickEntryWidget : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit QuickEntryWidget(DriverDatabase *database, QWidget *parent = nullptr);

public slots:
    void clear();
    void loadRecord(const DriverRecord &record);

signals:
    void recordCalculated(DriverRecord record);
};

class DatasheetEntryWidget : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit DatasheetEntryWidget(DriverDatabase *database, QWidget *parent = nullptr);

public slots:
    void clear();
    void loadRecord(const DriverRecord &record);

signals:
    void driverSaved(int id);
};

// The guided measurement as an empty dialog with a Cancel button.
class TSWizard : public QDialog
{
    Q_OBJECT
public:
    explicit TSWizard(QWidget *parent = nullptr);

signals:
    void recordReady(DriverRecord record);
};

} // namespace placeholder
