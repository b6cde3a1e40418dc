#pragma once

#include "driver/driverrecord.h"
#include "engine/boxmodel.h"
#include "engine/driverfinder.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QList>

#include <functional>

class FinderResultModel;
class FinderSortProxy;
class FlexibleDoubleSpinBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class QWidget;

// "Find Drivers": the box the user can build (types, largest volume, an optional fixed volume
// and tuning, driver count, amplifier power) and what matters most; every driver of the
// collection is sized and ranked on the thread pool while the table fills in, best first.
// Double-clicking a row or "Model these" hands the chosen boxes to the enclosure page.
class FinderDialog : public QDialog
{
    Q_OBJECT
public:
    // `listed` is the driver list as the page shows it (search and filters applied); when it
    // holds some but fewer drivers than `all` the user may rank only those.
    FinderDialog(const QList<DriverRecord> &all, const QList<DriverRecord> &listed,
                 QWidget *parent = nullptr);
    ~FinderDialog() override;

    // Read-only views for tests.
    FinderResultModel *results() const { return resultModel; }
    QTableView *table() const { return resultView; }
    bool isRunning() const { return running; }
    // Batches of results that reached the table during the last run.
    int resultBatches() const { return batches; }
    // Drivers the last run evaluated before it ended (all of them unless it was cancelled).
    int evaluatedDrivers() const { return evaluated; }
    // The constraints as the form states them.
    finder::Constraints constraints() const;
    // The signal chain and amplifier of the page's current model (its subsonic high-pass, the
    // stages after it, the amplifier): offered as "Through the current model's signal chain",
    // on at first. Without a stage or an amplifier limit nothing is offered.
    void setSignalChain(const finder::Constraints &drive);
    // Arrived rows are merged into the table a few times a second, or as soon as this many
    // have arrived, whichever comes first (0: by time only). Tests set it to see the table
    // fill batch by batch however fast the machine ranks.
    void setMergeEveryRows(int rows) { mergeEveryRows = rows; }
    // What a worker does with one driver: finder::evaluateDriver unless a test holds the
    // workers at a point of its choosing. Called on the pool's threads.
    using Evaluator =
        std::function<QList<finder::Candidate>(const DriverRecord &, const finder::Constraints &)>;
    void setEvaluator(Evaluator e) { evaluator = std::move(e); }

public slots:
    void onFind();
    void onCancel();
    void onModelThese();

signals:
    // The stored models of the chosen rows, each bound to its driver and sized.
    void modelsRequested(const QList<BoxModel> &models);
    // A run ended: completed, or cancelled with the previous results back in the table.
    void runFinished(bool cancelled);

protected:
    void reject() override;

private:
    // finderdialog_ui.cpp
    void buildUi();
    QWidget *buildTypeRow();
    QWidget *buildForm();
    QWidget *buildGoalRow();
    QWidget *buildButtonRow();
    void connectForm();
    void updateFormState();
    void updateModelButton();
    void fitColumnsToHeaders(int first, int last);

    void onResultsReady(int begin, int end);
    void onRunFinished();
    void flushPending();
    void fitNamesToContents();
    void onRowActivated(const QModelIndex &index);
    void requestModels(const QList<int> &sourceRows);
    void setStatus(const QString &text, const char *status);
    void setRunning(bool on);
    bool offersListed() const
    {
        return !listedDrivers.isEmpty() && listedDrivers.size() < allDrivers.size();
    }

    QList<DriverRecord> allDrivers;
    QList<DriverRecord> listedDrivers;
    QList<finder::Candidate> previousRows;
    finder::Constraints previousConstraints;
    QList<finder::Candidate> pending; // arrived, not yet in the table
    QTimer *flushTimer = nullptr;
    QFutureWatcher<QList<finder::Candidate>> *watcher = nullptr;
    bool running = false;
    bool cancelled = false;
    int batches = 0;
    int evaluated = 0;
    int mergeEveryRows = 0;
    Evaluator evaluator = finder::evaluateDriver;

    QCheckBox *sealedBox = nullptr;
    QCheckBox *ventedBox = nullptr;
    QCheckBox *bandpassBox = nullptr;
    FlexibleDoubleSpinBox *maxVolumeSpin = nullptr;
    QCheckBox *fixedVolumeBox = nullptr;
    FlexibleDoubleSpinBox *fixedVolumeSpin = nullptr;
    QCheckBox *fixedTuningBox = nullptr;
    FlexibleDoubleSpinBox *fixedTuningSpin = nullptr;
    QSpinBox *driversSpin = nullptr;
    FlexibleDoubleSpinBox *powerSpin = nullptr;
    QComboBox *goalCombo = nullptr;
    FlexibleDoubleSpinBox *splFreqSpin = nullptr;
    FlexibleDoubleSpinBox *targetF3Spin = nullptr;
    QWidget *weightsRow = nullptr;
    FlexibleDoubleSpinBox *weightSpins[4] = {};
    QCheckBox *listedOnlyBox = nullptr;
    QCheckBox *chainBox = nullptr;
    finder::Constraints driveThrough; // only its chain and amplifier are used

    FinderResultModel *resultModel = nullptr;
    FinderSortProxy *proxy = nullptr;
    QTableView *resultView = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *statusLabel = nullptr;
    QPushButton *findButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *modelButton = nullptr;
    QPushButton *closeButton = nullptr;
};
