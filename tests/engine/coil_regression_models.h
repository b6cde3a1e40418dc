#pragma once

#include "engine/boxmodel.h"
#include "engine/curves_excursion.h"
#include "engine/curves_gd.h"
#include "engine/curves_maxspl.h"
#include "engine/curves_portvelocity.h"
#include "engine/curves_spl.h"
#include "engine/curves_voltage.h"
#include "engine/metrics.h"
#include "support/woofers.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>

// Models of every enclosure type and wiring, and a digest of the exact bits of every curve the
// plots draw for them. A driver without voice-coil inductance must give the same bits as the
// purely resistive motor always did; the expected digests were recorded from that engine.
namespace coilregression {

using testdrivers::woofer12;

// An 8-inch driver as datasheets often give one: its Vas of 28 L disagrees with the 51.9 L that
// its mms and Sd imply, so the engine models it by its Vas/Qes set (mms 33.3 g, BL 8.4 T·m).
inline BoxModel woofer8(int encType)
{
    BoxModel m;
    m.fs = 42;
    m.Vas_L = 28;
    m.Qts = 0.36;
    m.Qes = 0.40;
    m.Qms = 3.6;
    m.Re = 3.2;
    m.mms_g = 18;
    m.BL = 6.2;
    m.Sd_cm2 = 214;
    m.xmax_mm = 6;
    m.pe_W = 80;
    m.encType = encType;
    m.volumeL = 22;
    m.fb = 40;
    m.portShape = BoxModel::Rectangular;
    m.portWidth_mm = 120;
    m.portHeight_mm = 30;
    m.portFlare = BoxModel::OneEndFlared;
    return m;
}

// A driver typed from a datasheet: no mms or BL, derived by the effective model.
inline BoxModel datasheetOnly(int encType)
{
    BoxModel m = woofer12(encType);
    m.mms_g = 0;
    m.BL = 0;
    return m;
}

struct Case
{
    const char *name;
    BoxModel model;
};

inline QList<Case> cases()
{
    QList<Case> out;
    out.append({"sealed 12in", woofer12(BoxModel::Sealed)});
    out.append({"vented 12in", woofer12(BoxModel::Vented)});
    out.append({"infinite baffle 12in", woofer12(BoxModel::InfiniteBaffle)});
    out.append({"bandpass4 12in", woofer12(BoxModel::Bandpass4)});
    out.append({"bandpass6 12in", woofer12(BoxModel::Bandpass6)});
    BoxModel m = woofer8(BoxModel::Vented);
    m.numDrivers = 2;
    m.wiringMode = BoxModel::Parallel;
    m.hpfOrder = BoxModel::Hpf24dB;
    m.hpfFreq = 25;
    out.append({"vented 8in x2 parallel, slot, high-pass", m});
    m = woofer8(BoxModel::Sealed);
    m.volumeL = 12;
    m.numDrivers = 2;
    m.wiringMode = BoxModel::Series;
    out.append({"sealed 8in x2 series", m});
    m = woofer12(BoxModel::Sealed);
    m.mounting = BoxModel::Isobaric;
    m.volumeL = 30;
    out.append({"sealed 12in isobaric", m});
    m = woofer12(BoxModel::Bandpass6);
    m.numDrivers = 2;
    m.wiringMode = BoxModel::Separate;
    m.addedMass_g = 10;
    out.append({"bandpass6 12in x2 separate, added mass", m});
    out.append({"vented datasheet-only", datasheetOnly(BoxModel::Vented)});
    out.append({"infinite baffle datasheet-only", datasheetOnly(BoxModel::InfiniteBaffle)});
    return out;
}

// The effective model with its results, as the plots receive it.
inline BoxModel plotted(BoxModel m)
{
    storeResults(m, computeResults(m));
    return effectiveModel(m);
}

// 64-bit FNV-1a over the bit patterns of the values.
class Digest
{
public:
    void add(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }
    void add(const QList<double> &values)
    {
        add(double(values.size()));
        for (double v : values)
            add(v);
    }
    QString hex() const { return QString::number(hash, 16); }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

// Every plot's curves of one plotted model: SPL with its sub-curves at 1 W and 100 W, group
// delay, excursion, voltage/current/impedance, port velocity and the maximum-SPL curves.
inline QString curveDigest(const BoxModel &m)
{
    Digest d;
    for (double watts : {1.0, 100.0}) {
        const curves::SplModelCurves spl = curves::splModelCurves(m, watts, std::nullopt);
        d.add(spl.main);
        d.add(spl.sub[0]);
        d.add(spl.sub[1]);
    }
    d.add(curves::groupDelayModelCurve(m));
    d.add(curves::excursionModelCurve(m, 100.0));
    const curves::VoltageModelCurves v = curves::voltageModelCurves(m, 100.0);
    d.add(v.volts);
    d.add(v.amps);
    d.add(v.ohms);
    for (const curves::PVCurve &c : curves::portVelocityModelCurves(m, 100.0))
        d.add(c.y);
    const curves::MaxSplModelCurves mx = curves::maxSplModelCurves(m);
    d.add(mx.ceiling);
    d.add(mx.thermal);
    return d.hex();
}

} // namespace coilregression
