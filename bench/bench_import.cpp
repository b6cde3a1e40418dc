#include "bench_drivers.h"
#include "db/collectionxml.h"
#include "db/driverdb.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Bringing in a driver collection of 10,000 speakers in the XML exchange format.

namespace {

constexpr int kSpeakers = 10000;

// The sample drivers written in the collection's own units (litres, g, mH, mm/N), with the
// unit suffixes some of its values carry.
QByteArray collection()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE speakers>\n<speakers>\n";
    for (const DriverRecord &r : benchsamples::drivers(kSpeakers)) {
        xml += QStringLiteral(" <speaker vendor=\"%1\" model=\"%2\" fs=\"%3\" qts=\"%4\" "
                              "qes=\"%5\" qms=\"%6\" vas=\"%7\" sd=\"%8\" re=\"%9\" ")
                   .arg(r.make, r.model)
                   .arg(r.fs)
                   .arg(r.Qts)
                   .arg(r.Qes)
                   .arg(r.Qms)
                   .arg(r.Vas * 1e3)
                   .arg(r.Sd)
                   .arg(r.Re)
                   .toUtf8();
        xml += QStringLiteral("xmax=\"%1\" bl=\"%2 N/A\" le=\"%3\" mms=\"%4\" cms=\"%5 mm/N\" "
                              "spl=\"%6\" z=\"8\" pe=\"100\"/>\n")
                   .arg(r.Xmax)
                   .arg(r.BL)
                   .arg(r.Le * 1e3)
                   .arg(r.mms * 1e3)
                   .arg(r.Cms * 1e3)
                   .arg(r.spl)
                   .toUtf8();
    }
    return xml + "</speakers>\n";
}

void BM_CollectionXmlRead_10k(benchmark::State &state)
{
    const QByteArray xml = collection();
    for (auto _ : state)
        benchmark::DoNotOptimize(collectionxml::readCollection(xml));
}
BENCHMARK(BM_CollectionXmlRead_10k)->Unit(benchmark::kMillisecond);

// Reading, checking and storing the whole collection in an empty database, as the driver list
// does when the user accepts the offer of an installed collection.
void BM_CollectionXmlImport_10k_Under1s(benchmark::State &state)
{
    const QByteArray xml = collection();
    QTemporaryDir dir;
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    if (!db.open())
        state.SkipWithError("cannot open the database");
    for (auto _ : state) {
        state.PauseTiming();
        db.clearAllDrivers();
        state.ResumeTiming();
        drivercsv::ImportResult r = collectionxml::readCollection(xml);
        if (db.addDrivers(r.drivers) != kSpeakers)
            state.SkipWithError("not every speaker was stored");
    }
}
BENCHMARK(BM_CollectionXmlImport_10k_Under1s)->Unit(benchmark::kMillisecond);

} // namespace
