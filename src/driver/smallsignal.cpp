/*
 * Fills gaps in a driver's parameter set, compares its two halves and rewrites one half to match
 * the other. complete runs the Completer rules over a working copy until a pass adds nothing,
 * noting which typed values each result rests on, and only then works out what is still missing.
 * check, keepVasQes and keepMmsBL use the same formula helpers directly. The helpers do not test
 * their inputs, so callers confirm with has() that the values are positive first.
 */
#include "driver/smallsignal.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace smallsignal {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Bit position of p, used as its slot in Completion::from; p must have exactly one bit set. Re is
// 1 << 3 and so uses slot 3, although kParams lists it seventh.
int indexOf(Param p)
{
    return std::countr_zero(static_cast<unsigned>(p));
}

double rhoC2(double c)
{
    return kRho * c * c;
}

// Vas of a suspension of mass mms resonating at fs: the air volume as stiff as it,
// rho*c^2*Sd^2*Cms with Cms = 1/(ws^2*mms); also mms from Vas, by symmetry.
double airSpringPartner(double fs, double sd, double x, double c)
{
    // x is whichever of mms and Vas is known. For fs 50, Sd 0.02, c 344 and mms 0.02 the result is
    // Vas = 0.0288 m³, and putting that back in returns 0.02 kg.
    const double ws = kTwoPi * fs;
    return rhoC2(c) * sd * sd / (ws * ws * x);
}

// Qes = ws*mms*Re / BL^2, and BL = sqrt(ws*mms*Re / Qes).
double qesOf(const Set &s)
{
    return kTwoPi * s.fs * s.mms * s.Re / (s.BL * s.BL);
}

double blOf(const Set &s)
{
    return std::sqrt(kTwoPi * s.fs * s.mms * s.Re / s.Qes);
}

// 1/Qts = 1/Qes + 1/Qms, solved for each of the three.
double seriesQ(double a, double b)
{
    return a * b / (a + b);
}

double remainingQ(double qts, double q)
{
    // qts must lie below q, since the missing Q would otherwise be infinite or negative; 0 then
    // reports no solution, which derive() ignores. With qts 0.4 and q 0.5 the other Q is 2.
    return q - qts > 1e-9 * q ? qts * q / (q - qts) : 0.0;
}

double deviation(double a, double b)
{
    // A fraction, not a percentage; the floor avoids 0/0.
    const double m = std::max(std::abs(a), std::abs(b));
    return m < 1e-300 ? 0.0 : std::abs(a - b) / m;
}

struct Completer
{
    Completion r;
    double c = 0;
    // Set by derive() and cleared before each pass, so it tells complete() whether another pass
    // can help.
    bool changed = false;

    // The typed parameters behind `inputs`: a derived input stands for what it came from.
    unsigned roots(unsigned inputs) const
    {
        unsigned out = 0;
        for (Param p : kParams) {
            // One level of expansion is enough because from already holds typed parameters. If Qes
            // came from fs, mms, Re and BL, a Qts derived from Qes and Qms traces to those four
            // plus Qms.
            if (inputs & p)
                out |= (r.derived & p) ? r.from[indexOf(p)] : unsigned(p);
        }
        return out;
    }

    void derive(Param p, double v, unsigned inputs)
    {
        // A known value is never replaced, which keeps opposite rules such as Vas from mms and mms
        // from Vas from feeding each other. Unusable results are dropped, leaving the gap open.
        if (r.set.has(p) || !std::isfinite(v) || !(v > 0))
            return;
        r.set.setValue(p, v);
        r.derived |= p;
        r.from[indexOf(p)] = roots(inputs);
        changed = true;
    }

    void qFactors()
    {
        // s refers to the live set, so a value derived by one rule is visible to the next within
        // the same pass.
        const Set &s = r.set;
        if (s.has(Qes) && s.has(Qms))
            derive(Qts, seriesQ(s.Qes, s.Qms), Qes | Qms);
        if (s.has(Qts) && s.has(Qes))
            derive(Qms, remainingQ(s.Qts, s.Qes), Qts | Qes);
        if (s.has(Qts) && s.has(Qms))
            derive(Qes, remainingQ(s.Qts, s.Qms), Qts | Qms);
    }

    void massAndCompliance()
    {
        const Set &s = r.set;
        if (s.has(Fs) && s.has(Sd) && s.has(Vas))
            derive(Mms, airSpringPartner(s.fs, s.Sd, s.Vas, c), Fs | Vas | Sd);
        if (s.has(Fs) && s.has(Sd) && s.has(Mms))
            derive(Vas, airSpringPartner(s.fs, s.Sd, s.mms, c), Fs | Mms | Sd);
    }

    void motor()
    {
        const Set &s = r.set;
        if (!(s.has(Fs) && s.has(Mms) && s.has(Re)))
            return;
        if (s.has(Qes))
            derive(BL, blOf(s), Fs | Mms | Re | Qes);
        if (s.has(BL))
            derive(Qes, qesOf(s), Fs | Mms | Re | BL);
    }

    unsigned stillMissing() const
    {
        unsigned out = 0;
        for (Param p : kParams) {
            if (!r.set.has(p))
                out |= p;
        }
        return out;
    }

    // The inputs to add, rather than every value that is still empty.
    unsigned missingInputs() const
    {
        const unsigned gaps = stillMissing();
        if (!gaps)
            return 0;
        const Set &s = r.set;
        unsigned out = gaps & (Fs | Re | Sd);
        if (!s.has(Vas) && !s.has(Mms))
            out |= Vas;
        // Two known Q factors settle the third. With only Qms known, need is 1 and Qes is
        // requested; with all three known it is negative and the loop adds nothing.
        int need = 2 - int(s.has(Qts)) - int(s.has(Qes)) - int(s.has(Qms));
        for (Param q : {Qes, Qts, Qms}) {
            if (need > 0 && !s.has(q)) {
                out |= q;
                --need;
            }
        }
        // Values that contradict each other (Qes at or below Qts) leave a gap no rule fills.
        return out ? out : gaps;
    }
};

} // namespace

double Set::value(Param p) const
{
    switch (p) {
    case Param::Fs:
        return fs;
    case Param::Vas:
        return Vas;
    case Param::Sd:
        return Sd;
    case Param::Re:
        return Re;
    case Param::Qts:
        return Qts;
    case Param::Qes:
        return Qes;
    case Param::Qms:
        return Qms;
    case Param::Mms:
        return mms;
    case Param::BL:
        return BL;
    }
    // A combination of bits is no single parameter and reads as missing.
    return 0;
}

void Set::setValue(Param p, double v)
{
    switch (p) {
    case Param::Fs:
        fs = v;
        break;
    case Param::Vas:
        Vas = v;
        break;
    case Param::Sd:
        Sd = v;
        break;
    case Param::Re:
        Re = v;
        break;
    case Param::Qts:
        Qts = v;
        break;
    case Param::Qes:
        Qes = v;
        break;
    case Param::Qms:
        Qms = v;
        break;
    case Param::Mms:
        mms = v;
        break;
    case Param::BL:
        BL = v;
        break;
    }
}

QString paramName(Param p)
{
    switch (p) {
    case Fs:
        return QStringLiteral("fₛ");
    case Vas:
        return QStringLiteral("Vas");
    case Sd:
        return QStringLiteral("Sd");
    case Re:
        return QStringLiteral("Rₑ");
    case Qts:
        return QStringLiteral("Qts");
    case Qes:
        return QStringLiteral("Qes");
    case Qms:
        return QStringLiteral("Qms");
    case Mms:
        return QStringLiteral("Mms");
    case BL:
        return QStringLiteral("BL");
    }
    return QString();
}

QString paramList(unsigned params)
{
    QStringList names;
    for (Param p : kParams) {
        if (params & p)
            names.append(paramName(p));
    }
    // Returning here for zero or one name also ensures takeLast() has something to take.
    if (names.size() < 2)
        return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

unsigned Completion::derivedFrom(Param p) const
{
    return (derived & p) ? from[indexOf(p)] : 0u;
}

Completion complete(const Set &s, double c)
{
    Completer k;
    k.r.set = s;
    k.c = c;
    // Each rule may open the way for another (a Qes from BL gives the third Q); the set has
    // nine values, so a few passes reach the fixed point.
    for (int pass = 0; pass < 4; ++pass) {
        // Given fs, Vas, Sd, Re, BL and Qms, pass one finds mms and then Qes, pass two finds Qts,
        // and pass three changes nothing and ends the loop.
        k.changed = false;
        k.qFactors();
        k.massAndCompliance();
        k.motor();
        if (!k.changed)
            break;
    }
    k.r.missing = k.missingInputs();
    return k.r;
}

ConsistencyCheck check(const Set &s, double c, double tolerance)
{
    ConsistencyCheck out;
    // With an incomplete circuit set the result has no disagreements, so consistent() is true;
    // checkable must be read as well.
    if (!(s.has(Fs) && s.has(Mms) && s.has(BL) && s.has(Re) && s.has(Qms) && s.has(Sd)))
        return out;
    const double vas = airSpringPartner(s.fs, s.Sd, s.mms, c);
    const double qes = qesOf(s);
    // Qts is implied from the recomputed qes, not the entered one, so a wrong Qes entry does not
    // distort the Qts comparison.
    const struct
    {
        Param p;
        double implied;
    } rows[] = {{Vas, vas}, {Qes, qes}, {Qts, seriesQ(qes, s.Qms)}};
    for (const auto &row : rows) {
        const double entered = s.value(row.p);
        if (!(entered > 0))
            continue;
        out.checkable = true;
        const double d = deviation(entered, row.implied);
        if (d > tolerance)
            out.disagreements.append({row.p, entered, row.implied, d});
    }
    return out;
}

Set keepVasQes(const Set &s, double c)
{
    if (!(s.has(Fs) && s.has(Vas) && s.has(Sd) && s.has(Re) && s.has(Qes)))
        return s;
    Set r = s;
    r.mms = airSpringPartner(s.fs, s.Sd, s.Vas, c);
    // Must read r, which holds the new mms; s still has the old one.
    r.BL = blOf(r);
    // Qts belongs to the closed-box set too: when Qms contradicts it, Qms gives way.
    if (s.has(Qts) &&
        (!s.has(Qms) || deviation(s.Qts, seriesQ(s.Qes, s.Qms)) > kConsistencyTolerance)) {
        // With Qts 0.4, Qes 0.5 and Qms 4 the implied Qts is 0.444, 10 % off, so Qms becomes 2. If
        // Qts is not below Qes there is no solution and Qms stays as it was.
        const double qms = remainingQ(s.Qts, s.Qes);
        if (qms > 0)
            r.Qms = qms;
    }
    return r;
}

Set keepMmsBL(const Set &s, double c)
{
    if (!(s.has(Fs) && s.has(Mms) && s.has(Sd) && s.has(Re) && s.has(BL) && s.has(Qms)))
        return s;
    Set r = s;
    r.Vas = airSpringPartner(s.fs, s.Sd, s.mms, c);
    r.Qes = qesOf(s);
    // Uses the Qes just recomputed, so that all three closed-box values follow from the circuit
    // set.
    r.Qts = seriesQ(r.Qes, s.Qms);
    return r;
}

} // namespace smallsignal
