#include "engine/finderfamilies.h"

#include <QList>

#include <array>
#include <cmath>
#include <limits>

namespace finder {

namespace {

using ventedalign::Family;

// The loss Q the tables are made for: that of every new model, and so of every finder box.
constexpr double kTableQL = 7.0;
constexpr int kTableNodes = 1024;
constexpr int kMaxSteps = 40;
constexpr double kQtTolerance = 1e-12;

double qtAt(Family f, double param, double ql)
{
    const auto b = ventedalign::boxFromPolynomial(ventedalign::familyPolynomial(f, param), ql);
    return b ? b->qt : std::numeric_limits<double>::quiet_NaN();
}

struct Table
{
    QList<double> params;
    QList<double> qts;
};

Table makeTable(Family f)
{
    const auto [lo, hi] = ventedalign::paramRange(f);
    Table t;
    for (int i = 0; i < kTableNodes; ++i) {
        const double p = lo + (hi - lo) * double(i) / (kTableNodes - 1);
        t.params.append(p);
        t.qts.append(qtAt(f, p, kTableQL));
    }
    return t;
}

const Table &tableOf(Family f)
{
    // Built once, on first use, by whichever thread comes first; read-only afterwards.
    static const std::array<Table, 6> tables = {
        makeTable(Family::QB3),        makeTable(Family::SBB4), makeTable(Family::SC4),
        makeTable(Family::BesselType), makeTable(Family::C4),   makeTable(Family::BB4)};
    return tables[std::size_t(f)];
}

// Regula falsi (Illinois) for qt(param) = qt inside one bracket of the table.
double solveInBracket(Family f, double qt, double pa, double ga, double pb, double gb)
{
    int side = 0;
    for (int i = 0; i < kMaxSteps; ++i) {
        const double p = (pa * gb - pb * ga) / (gb - ga);
        const double g = qtAt(f, p, kTableQL) - qt;
        if (!std::isfinite(g) || std::abs(g) <= kQtTolerance * qt)
            return p;
        if ((g > 0) == (gb > 0)) {
            pb = p;
            gb = g;
            if (side == -1)
                ga /= 2;
            side = -1;
        } else {
            pa = p;
            ga = g;
            if (side == 1)
                gb /= 2;
            side = 1;
        }
    }
    return (pa * gb - pb * ga) / (gb - ga);
}

} // namespace

std::optional<ventedalign::Box> familyMember(Family f, double qt, double ql)
{
    if (ql != kTableQL || !(qt > 0))
        return ventedalign::align(f, qt, ql);
    const Table &t = tableOf(f);
    const double first = t.qts.first();
    const double last = t.qts.last();
    // The family's range of Qt runs between its two ends, as align() takes it.
    if (!(qt >= std::min(first, last) && qt <= std::max(first, last)))
        return std::nullopt;
    for (int i = 0; i + 1 < t.params.size(); ++i) {
        const double ga = t.qts[i] - qt;
        const double gb = t.qts[i + 1] - qt;
        if (!std::isfinite(ga) || !std::isfinite(gb) || (ga > 0) == (gb > 0))
            continue;
        const double p =
            ga == 0 ? t.params[i] : solveInBracket(f, qt, t.params[i], ga, t.params[i + 1], gb);
        return ventedalign::boxFromPolynomial(ventedalign::familyPolynomial(f, p), ql);
    }
    // Qt on a table node at the far end.
    if (qt == last)
        return ventedalign::boxFromPolynomial(ventedalign::familyPolynomial(f, t.params.last()),
                                              ql);
    return ventedalign::align(f, qt, ql);
}

} // namespace finder
