// The enclosure page under load: ten models, one parameter edit and the BP6 flat alignment,
// end to end through the real widgets.

#include "db/driverdb.h"
#include "enclosure/enclosurewidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Page
{
    Page()
    {
        db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("bench.db")));
        db->open();
        DriverRecord r;
        r.make = QStringLiteral("Acme");
        r.model = QStringLiteral("W10");
        r.fs = 28;
        r.Qms = 4.1;
        r.Qes = 0.42;
        r.Qts = 0.38;
        r.Vas = 0.06;
        r.Re = 5.8;
        r.BL = 10.5;
        r.mms = 0.055;
        r.Sd = 0.034;
        r.Xmax = 8;
        r.Pe = 300;
        db->saveDriver(r);
        page = std::make_unique<EnclosureWidget>(db.get());
        page->resize(1280, 800);
        auto *type = page->findChild<QComboBox *>(QStringLiteral("encTypeCombo"));
        for (int i = 0; i < 10; ++i) {
            page->addDriverModel(r.id);
            type->setCurrentIndex(i % 5); // sealed, vented, BP4, BP6, IB
        }
        page->show();
        QApplication::processEvents();
    }

    void select(int row)
    {
        page->findChild<QListWidget *>(QStringLiteral("encModelList"))->setCurrentRow(row);
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<EnclosureWidget> page;
};

// One edit of the box volume of a vented model: write-back, results, port read-out, list and
// the plot hand-over; the repaint of the visible SPL plot follows in the event loop.
void BM_EnclosureParamEdit_10Models(benchmark::State &state)
{
    Page p;
    p.select(1);
    auto *volume = p.page->findChild<QDoubleSpinBox *>(QStringLiteral("encVolume"));
    const bool repaint = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        volume->setValue(++i % 2 ? 60 : 61);
        if (repaint)
            QApplication::processEvents();
    }
}
BENCHMARK(BM_EnclosureParamEdit_10Models)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The BP6 flat button on a 6th-order bandpass model, with the repaint it causes.
void BM_EnclosureBP6Flat_10Models(benchmark::State &state)
{
    Page p;
    p.select(3);
    auto *button = p.page->findChild<QPushButton *>(QStringLiteral("encAlignBP6"));
    for (auto _ : state) {
        button->click();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_EnclosureBP6Flat_10Models)->Unit(benchmark::kMillisecond);

} // namespace
