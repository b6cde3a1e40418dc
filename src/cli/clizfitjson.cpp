/*
 * Turns the results of the two impedance fits into JSON without computing anything new beyond
 * which candidate was chosen. curveFitJson describes the fit of one curve and picks its keys by
 * the inductance kind. jointJson assembles the joint fit from the helpers above it, one each for
 * the parameters, curves, candidates and mass checks. The two use different layouts for
 * uncertainty: the first has a separate object with the same keys as the values, the second puts a
 * sigma beside each value.
 */
#include "cli/clizfitjson.h"

#include "cli/clicommon.h"

#include "driver/impedancefit.h"
#include "driver/jointfit.h"

#include <QJsonArray>

namespace cli {

namespace {

// These short keys belong to the joint fit. curveFitJson has its own spellings, such as
// "semi-inductance" where this gives "semi", so a reader of both outputs cannot compare the texts
// directly.
QString coilKey(coilmodel::Kind k)
{
    switch (k) {
    case coilmodel::Kind::Le:
        return QStringLiteral("le");
    case coilmodel::Kind::Semi:
        return QStringLiteral("semi");
    case coilmodel::Kind::LR2:
        return QStringLiteral("lr2");
    case coilmodel::Kind::LR2Semi:
        return QStringLiteral("lr2semi");
    }
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // can warn when a new kind has no key.
    return {};
}

QString roleKey(jointfit::Role r)
{
    switch (r) {
    case jointfit::Role::FreeAir:
        return QStringLiteral("free-air");
    case jointfit::Role::AddedMass:
        return QStringLiteral("added-mass");
    case jointfit::Role::TestBox:
        return QStringLiteral("test-box");
    }
    return {};
}

QJsonObject valueJson(const jointfit::Value &v)
{
    return QJsonObject{{QStringLiteral("value"), number(v.value)},
                       {QStringLiteral("sigma"), number(v.sigma)}};
}

QJsonObject paramsJson(const jointfit::Parameters &p)
{
    // Pointers into p, so the values are not copied; p outlives the table because it belongs to
    // the caller.
    const std::pair<const char *, const jointfit::Value *> values[] = {
        {"Re", &p.Re},   {"Le", &p.Le},   {"K", &p.K},         {"n", &p.n},
        {"L2", &p.L2},   {"R2", &p.R2},   {"Bl", &p.Bl},       {"Mms", &p.Mms},
        {"Cms", &p.Cms}, {"Rms", &p.Rms}, {"creep", &p.creep}, {"fs", &p.fs},
        {"Qms", &p.Qms}, {"Qes", &p.Qes}, {"Qts", &p.Qts},     {"Vas", &p.Vas},
    };
    QJsonObject out;
    for (const auto &[name, v] : values) {
        // A parameter that is not known is left out altogether, so a reader of the JSON must treat
        // a missing key as unknown and not as zero.
        if (v->known())
            out.insert(QLatin1String(name), valueJson(*v));
    }
    return out;
}

QJsonArray curvesJson(const jointfit::Result &fit)
{
    QJsonArray out;
    for (const jointfit::CurveResult &c : fit.curves) {
        QJsonObject o{{QStringLiteral("name"), c.name},
                      {QStringLiteral("role"), roleKey(c.role)},
                      {QStringLiteral("points"), c.points},
                      {QStringLiteral("rmsDb"), number(c.rmsDb)},
                      {QStringLiteral("rmsDeg"), number(c.rmsDeg)},
                      {QStringLiteral("resonanceHz"), number(c.resonanceHz)}};
        // The extra key depends on the role: an added-mass curve carries its mass, a test-box
        // curve its volume, and a free-air curve neither.
        if (c.role == jointfit::Role::AddedMass)
            o.insert(QStringLiteral("addedMassG"), c.addedMass_g);
        if (c.role == jointfit::Role::TestBox)
            o.insert(QStringLiteral("boxL"), c.boxVolume_L);
        out.append(o);
    }
    return out;
}

QJsonArray candidatesJson(const jointfit::Result &fit)
{
    QJsonArray out;
    for (const jointfit::Candidate &c : fit.candidates) {
        // Candidates that did not converge are listed too. "chosen" is derived by matching coil
        // and creep with the fit's own, and also needs ok, so a failed candidate is not marked
        // even when both match.
        out.append(QJsonObject{
            {QStringLiteral("coil"), coilKey(c.coil)},
            {QStringLiteral("creep"), c.creep ? QStringLiteral("log") : QStringLiteral("off")},
            {QStringLiteral("converged"), c.ok},
            {QStringLiteral("parameters"), c.parameters},
            {QStringLiteral("bic"), number(c.bic)},
            {QStringLiteral("rmsDb"), number(c.rmsDb)},
            {QStringLiteral("chosen"), c.ok && c.coil == fit.coil && c.creep == fit.creep},
        });
    }
    return out;
}

QJsonArray massCheckJson(const jointfit::Result &fit)
{
    QJsonArray out;
    for (const jointfit::MassCheck &m : fit.massChecks) {
        // The masses go out as the fit holds them, in the unit the G at the end of their keys and
        // the _g of the members show, with no conversion here.
        out.append(
            QJsonObject{{QStringLiteral("name"), m.name},
                        {QStringLiteral("addedMassG"), m.addedMass_g},
                        {QStringLiteral("resonanceHz"), number(m.resonanceHz)},
                        {QStringLiteral("impliedMmsG"), number(m.impliedMms_g)},
                        {QStringLiteral("impliedMmsSigmaG"), number(m.impliedMmsSigma_g)},
                        {QStringLiteral("impliedMassG"), number(m.impliedMass_g)},
                        {QStringLiteral("impliedMassSigmaG"), number(m.impliedMassSigma_g)}});
    }
    return out;
}

} // namespace

// Re, fs, Qms and Qes are written for every kind of inductance; the coil's keys follow from the
// kind. LR2 adds Le, L2 and R2, while LR2Semi adds K, n, L2 and R2, so those two share the last
// test but not the first.
QJsonObject curveFitJson(const impedancefit::Result &fit)
{
    const impedancemodel::Params &p = fit.params;
    QJsonObject params{{QStringLiteral("Re"), number(p.Re)},
                       {QStringLiteral("fs"), number(p.fs)},
                       {QStringLiteral("Qms"), number(p.Qms)},
                       {QStringLiteral("Qes"), number(p.Qes)}};
    QJsonObject sigma{{QStringLiteral("Re"), number(fit.sigma.Re)},
                      {QStringLiteral("fs"), number(fit.sigma.fs)},
                      {QStringLiteral("Qms"), number(fit.sigma.Qms)},
                      {QStringLiteral("Qes"), number(fit.sigma.Qes)}};
    // Writes a value and its uncertainty under one name, which keeps the keys of the two objects
    // the same.
    const auto add = [&](const char *name, double value, double s) {
        params.insert(QLatin1String(name), number(value));
        sigma.insert(QLatin1String(name), number(s));
    };
    using K = impedancemodel::Inductance;
    if (p.kind == K::Simple || p.kind == K::LR2)
        add("Le", p.Le, fit.sigma.Le);
    if (p.kind == K::Semi || p.kind == K::LR2Semi) {
        add("K", p.K, fit.sigma.K);
        add("n", p.n, fit.sigma.n);
    }
    if (p.kind == K::LR2 || p.kind == K::LR2Semi) {
        add("L2", p.L2, fit.sigma.L2);
        add("R2", p.R2, fit.sigma.R2);
    }
    // Indexed by the numeric value of the kind, so the order here must follow the order of the
    // enumerators. A kind added or moved there needs the same change here, or the wrong name is
    // printed or the index runs past the end.
    const QString names[] = {QStringLiteral("simple"), QStringLiteral("semi-inductance"),
                             QStringLiteral("lr2"), QStringLiteral("lr2-semi-inductance")};
    return QJsonObject{
        {QStringLiteral("inductance"), names[int(p.kind)]},
        {QStringLiteral("points"), double(fit.points)},
        {QStringLiteral("phase"), fit.usedPhase},
        {QStringLiteral("params"), params},
        {QStringLiteral("uncertainty"), sigma},
        {QStringLiteral("rmsDb"), number(fit.rmsDb)},
        {QStringLiteral("rmsDeg"), number(fit.rmsDeg)},
        {QStringLiteral("simpleRmsDb"), number(fit.simpleRmsDb)},
        {QStringLiteral("semiRmsDb"), number(fit.semiRmsDb)},
    };
}

// Besides the fitted values, the object records how they came about: the coil and creep models
// with who chose them, and the frequency range with a flag for the default one.
QJsonObject jointJson(const jointfit::Result &fit)
{
    // A choice flag that is set gives "bic" and one that is not gives "user", separately for coil
    // and creep, so one may be "bic" while the other is "user".
    const QString bic = QStringLiteral("bic"), user = QStringLiteral("user");
    return QJsonObject{
        {QStringLiteral("params"), paramsJson(fit.params)},
        {QStringLiteral("models"),
         QJsonObject{
             {QStringLiteral("coil"), coilKey(fit.coil)},
             {QStringLiteral("coilChosenBy"), fit.coilChosen ? bic : user},
             {QStringLiteral("creep"), fit.creep ? QStringLiteral("log") : QStringLiteral("off")},
             {QStringLiteral("creepChosenBy"), fit.creepChosen ? bic : user}}},
        {QStringLiteral("range"), QJsonObject{{QStringLiteral("fminHz"), number(fit.fMin)},
                                              {QStringLiteral("fmaxHz"), number(fit.fMax)},
                                              {QStringLiteral("default"), fit.defaultRange}}},
        {QStringLiteral("massKnown"), fit.massKnown},
        {QStringLiteral("curves"), curvesJson(fit)},
        {QStringLiteral("candidates"), candidatesJson(fit)},
        {QStringLiteral("massCheck"), massCheckJson(fit)},
    };
}

} // namespace cli
