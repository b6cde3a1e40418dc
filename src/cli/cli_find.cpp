/*
 * Turns the arguments of one command into a finder::Constraints, ranks the drivers of a database
 * against it and prints the ranking as JSON or CSV. The read helpers each fill part of the same
 * Constraints and stop at the first bad option, so their callers only pass the failure up. Order
 * matters in two places: a fixed volume is read before a tuning, and the goal after the SPL
 * frequency. The options are all checked before the database is opened.
 */
#include "cli/cli.h"
#include "cli/clicommon.h"
#include "cli/clifindoutput.h"

#include "db/driverdb.h"
#include "engine/finderranking.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace cli {

namespace {

const QString kCommand = QStringLiteral("find");

QString opt(const char *name)
{
    return QString::fromLatin1(name);
}

// A positive number of option `name`, or empty after printing why not.
std::optional<double> positive(const QCommandLineParser &p, const char *name)
{
    // Callers test isSet() first, because an absent option without a default reads as an empty
    // string here and not as "not given".
    const QString text = p.value(opt(name));
    const std::optional<double> v = parseNumber(text);
    // In this form the test also refuses NaN, which compares false with everything, along with
    // zero and negative numbers.
    if (!v || !(*v > 0)) {
        fail(QStringLiteral("--%1").arg(opt(name)),
             QStringLiteral("'%1' is not a positive number").arg(text));
        return std::nullopt;
    }
    return v;
}

// A whole number >= 1 of option `name`.
std::optional<int> count(const QCommandLineParser &p, const char *name)
{
    const QString text = p.value(opt(name));
    bool ok = false;
    const int n = text.toInt(&ok);
    // toInt() clears ok for a fraction, for trailing text and for a value that overflows int.
    // "2.5" and "3x" therefore fail on ok, while "0" and "-1" convert and fail on n < 1.
    if (!ok || n < 1) {
        fail(QStringLiteral("--%1").arg(opt(name)),
             QStringLiteral("'%1' is not a whole number of at least 1").arg(text));
        return std::nullopt;
    }
    return n;
}

// The names a user may give a line or horn: the model files' and the short ones builders use.
bool isLineName(const QString &lowered)
{
    // Built once, on the first call. The lookup is case sensitive, so the caller has to pass text
    // already in lower case.
    static const QStringList names{QStringLiteral("transmissionline"),
                                   QStringLiteral("massloadedline"),
                                   QStringLiteral("tappedhorn"),
                                   QStringLiteral("frontloadedhorn"),
                                   QStringLiteral("tl"),
                                   QStringLiteral("mll"),
                                   QStringLiteral("th"),
                                   QStringLiteral("flh"),
                                   QStringLiteral("quarterwave"),
                                   QStringLiteral("quarter-wave"),
                                   QStringLiteral("qw"),
                                   QStringLiteral("line"),
                                   QStringLiteral("horn")};
    return names.contains(lowered);
}

// Replaces c.types with the set named in a comma-separated list. It also runs on the option's
// default text, so the default goes through the same parsing as a typed value.
bool readTypes(const QString &text, finder::Constraints &c)
{
    // The loop only adds bits, so the mask has to start empty or types already in c would stay
    // selected. "sealed, BP4" becomes "sealed" and "bp4" after trimming and lowering, which leaves
    // SealedBit | Bandpass4Bit; naming a type twice changes nothing.
    c.types = 0;
    for (const QString &t : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString s = t.trimmed().toLower();
        if (s == QLatin1String("sealed"))
            c.types |= finder::SealedBit;
        else if (s == QLatin1String("vented"))
            c.types |= finder::VentedBit;
        else if (s == QLatin1String("bp4") || s == QLatin1String("bandpass4"))
            c.types |= finder::Bandpass4Bit;
        else if (isLineName(s)) {
            // A line's figures depend on its whole path, which the finder does not lay out: it
            // refuses rather than rank a line as if it were a box.
            fail(QStringLiteral("--type"),
                 QStringLiteral("'%1' is a line or horn, which the finder does not size or rank "
                                "(sealed, vented or bp4)")
                     .arg(t));
            return false;
        } else {
            // The message quotes t, the piece as typed, and not the trimmed and lowered s that was
            // compared.
            fail(QStringLiteral("--type"),
                 QStringLiteral("unknown type '%1' (sealed, vented or bp4)").arg(t));
            return false;
        }
    }
    // Reached without a bit when the text is empty or holds only commas: SkipEmptyParts then
    // yields no pieces and the loop body never runs.
    if (c.types == 0) {
        fail(QStringLiteral("--type"), QStringLiteral("no enclosure type given"));
        return false;
    }
    return true;
}

// "f3", "maxspl@F", "flat" (flat from 35 Hz up), "flat@F", "smallest-for-f3=F" or "mix".
bool readGoal(const QString &text, finder::Constraints &c)
{
    // Parses the rest of the goal text from a given offset and yields empty unless it is a number
    // above zero. The offsets below are the prefix lengths: 5 for "flat@", 7 for "maxspl@" and 16
    // for "smallest-for-f3=". For "flat@40" it parses "40".
    const auto frequency = [&text](qsizetype from) {
        const std::optional<double> f = parseNumber(text.mid(from));
        return f && *f > 0 ? f : std::nullopt;
    };
    if (text == QLatin1String("f3")) {
        c.goal = finder::Goal::LowestF3;
    } else if (text == QLatin1String("flat")) {
        // Plain "flat" leaves targetF3 as it already stands in c; only the "flat@" form below sets
        // it.
        c.goal = finder::Goal::Flattest;
    } else if (text == QLatin1String("mix")) {
        c.goal = finder::Goal::Weighted;
    } else if (text.startsWith(QLatin1String("flat@")) && frequency(5)) {
        c.goal = finder::Goal::Flattest;
        c.targetF3 = *frequency(5);
    } else if (text.startsWith(QLatin1String("maxspl@")) && frequency(7)) {
        c.goal = finder::Goal::MaxSpl;
        // Replaces a value that --spl-freq may have stored, since readConstraints reads that
        // option before the goal.
        c.splFreq = *frequency(7);
    } else if (text.startsWith(QLatin1String("smallest-for-f3=")) && frequency(16)) {
        c.goal = finder::Goal::SmallestForF3;
        c.targetF3 = *frequency(16);
    } else {
        // A known prefix with a bad number also lands here, because the frequency check is part of
        // each branch condition. "flat@abc" is thus reported whole, with the list of accepted
        // forms.
        fail(QStringLiteral("--goal"),
             QStringLiteral("'%1' is not f3, maxspl@HZ, flat, flat@HZ, smallest-for-f3=HZ or mix")
                 .arg(text));
        return false;
    }
    return true;
}

// "f3=1,spl=2,flat=0,size=1": any of the four, each a number >= 0.
bool readWeights(const QString &text, finder::Weights &w)
{
    // Weights not named keep the value they had in w, and an empty text changes nothing, which is
    // how an absent --weights passes. If a key is repeated, the last one wins.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        // Section 1 onward is everything after the first '=', so "f3=1=2" hands "1=2" to the
        // parser and not just "1".
        const std::optional<double> v = parseNumber(part.section(QLatin1Char('='), 1).trimmed());
        double *slot = key == QLatin1String("f3")     ? &w.f3
                       : key == QLatin1String("spl")  ? &w.spl
                       : key == QLatin1String("flat") ? &w.flat
                       : key == QLatin1String("size") ? &w.size
                                                      : nullptr;
        // Covers an unknown key, an unreadable number and a negative weight with one message. Zero
        // is accepted. Weights from earlier parts are already stored by then, so w must not be
        // used after a false return.
        if (!slot || !v || *v < 0) {
            fail(QStringLiteral("--weights"),
                 QStringLiteral("'%1' is not f3=W, spl=W, flat=W or size=W").arg(part));
            return false;
        }
        *slot = *v;
    }
    return true;
}

// Reads the volume and tuning limits. Each is stored only if its option was given, so the others
// keep the state they had in c.
bool readSizes(const QCommandLineParser &p, finder::Constraints &c)
{
    if (p.isSet(opt("max-volume-l"))) {
        const auto v = positive(p, "max-volume-l");
        if (!v)
            return false;
        c.maxVolumeL = *v;
    }
    if (p.isSet(opt("volume-l"))) {
        const auto v = positive(p, "volume-l");
        if (!v)
            return false;
        c.fixedVolumeL = *v;
    }
    if (p.isSet(opt("tuning-hz"))) {
        // Tests the parsed field, not the option, so the --volume-l block has to stay above this
        // one. Otherwise a valid pair of options would be refused.
        if (!c.fixedVolumeL) {
            fail(QStringLiteral("--tuning-hz"), QStringLiteral("needs --volume-l"));
            return false;
        }
        const auto f = positive(p, "tuning-hz");
        if (!f)
            return false;
        c.fixedTuningHz = *f;
    }
    return true;
}

// --chain FILE: the signal chain and amplifier of the file's only visible model drive every box.
bool readChain(const QCommandLineParser &p, finder::Constraints &c)
{
    if (!p.isSet(opt("chain")))
        return true;
    const std::optional<QList<BoxModel>> models = loadModels(p.value(opt("chain")));
    if (!models)
        return false;
    QList<BoxModel> visible;
    for (const BoxModel &m : *models) {
        if (m.visible)
            visible.append(m);
    }
    // No visible model is as much an error as several, since there must be exactly one to copy the
    // chain from. Hidden models do not count, so a file with three models of which two are hidden
    // is accepted.
    if (visible.size() != 1) {
        fail(QStringLiteral("--chain"),
             QStringLiteral("the file has %1 visible models; give a file with one")
                 .arg(visible.size()));
        return false;
    }
    const BoxModel &m = visible.first();
    c.hpfOrder = m.hpfOrder;
    c.hpfFreq = m.hpfFreq;
    c.chain = m.chain;
    c.amplifier = m.amplifier;
    return true;
}

// Fills c from the options and stops at the first one that fails. Type, goal and weights are read
// whether or not they were given; the rest only when set. On false, c may be partly filled and is
// not to be used.
bool readConstraints(const QCommandLineParser &p, finder::Constraints &c)
{
    if (!readTypes(p.value(opt("type")), c) || !readSizes(p, c))
        return false;
    if (p.isSet(opt("power"))) {
        const auto w = positive(p, "power");
        if (!w)
            return false;
        c.powerW = *w;
    }
    if (p.isSet(opt("drivers"))) {
        const auto n = count(p, "drivers");
        if (!n)
            return false;
        c.numDrivers = *n;
    }
    if (p.isSet(opt("spl-freq"))) {
        const auto f = positive(p, "spl-freq");
        if (!f)
            return false;
        c.splFreq = *f;
    }
    // Must follow the --spl-freq block: with both "--spl-freq 50" and "--goal maxspl@30" given,
    // splFreq ends as 30.
    if (!readGoal(p.value(opt("goal")), c))
        return false;
    if (!readWeights(p.value(opt("weights")), c.weights))
        return false;
    return readChain(p, c);
}

// Hands the caller an opened database that it owns, or null once the reason has been reported. An
// empty path selects the default one.
std::unique_ptr<DriverDatabase> openReadOnlyStore(const QString &given)
{
    const QString path = given.isEmpty() ? DriverDatabase::defaultPath() : given;
    // A mistyped path is an error, not a new empty collection.
    if (!QFileInfo::exists(path)) {
        fail(path, QStringLiteral("No such database file."));
        return nullptr;
    }
    auto db = std::make_unique<DriverDatabase>(path);
    if (!db->open()) {
        fail(path, QStringLiteral("Database error: %1").arg(db->lastError()));
        return nullptr;
    }
    return db;
}

} // namespace

int runFind(const QStringList &args)
{
    QCommandLineParser p;
    p.addOptions({
        {opt("db"), QString(), opt("PATH")},
        {opt("type"), QString(), opt("TYPES"), opt("sealed,vented")},
        {opt("max-volume-l"), QString(), opt("L")},
        {opt("volume-l"), QString(), opt("L")},
        {opt("tuning-hz"), QString(), opt("HZ")},
        {opt("power"), QString(), opt("W")},
        {opt("goal"), QString(), opt("GOAL"), opt("f3")},
        {opt("spl-freq"), QString(), opt("HZ")},
        {opt("weights"), QString(), opt("WEIGHTS")},
        {opt("drivers"), QString(), opt("N")},
        {opt("top"), QString(), opt("K")},
        {opt("format"), QString(), opt("FORMAT"), opt("json")},
        {opt("chain"), QString(), opt("FILE")},
    });
    p.addOption(speedOfSoundOption());
    // Short-circuiting keeps the order: nothing reads an option value until the arguments have
    // been parsed.
    if (!parseArguments(p, kCommand, args) || !expectPositional(p, kCommand, 0, QString()) ||
        !applySpeedOfSound(p))
        return kExitError;
    finder::Constraints c;
    if (!readConstraints(p, c))
        return kExitError;
    const QString format = p.value(opt("format"));
    if (format != QLatin1String("json") && format != QLatin1String("csv"))
        return fail(QStringLiteral("--format"),
                    QStringLiteral("unknown format '%1' (json or csv)").arg(format));
    // Stays -1 when --top is absent, meaning no limit. A given value is at least 1, so the two
    // cannot be confused.
    int top = -1;
    if (p.isSet(opt("top"))) {
        const auto k = count(p, "top");
        if (!k)
            return kExitError;
        top = *k;
    }

    const std::unique_ptr<DriverDatabase> db = openReadOnlyStore(p.value(opt("db")));
    if (!db)
        return kExitError;
    bool read = false;
    const QList<DriverRecord> drivers = db->allDrivers(&read);
    // An unreadable store is not an empty one.
    if (!read)
        return fail(db->path(), QStringLiteral("Database error: %1").arg(db->lastError()));

    QList<finder::Candidate> ranked = finder::rankDrivers(drivers, c);
    // Keeps the first entries in the order rankDrivers() returned them. The size test matters
    // because resize() would otherwise pad a shorter list with default candidates.
    if (top > 0 && ranked.size() > top)
        ranked.resize(top);
    if (format == QLatin1String("csv")) {
        const QByteArray csv = finderCsv(ranked, c);
        // Writes by length, so the bytes go out as they are, with no need for a terminator and no
        // format parsing.
        std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
        std::fflush(stdout);
    } else {
        printJson(QJsonDocument(finderJson(ranked, c)));
    }
    return kExitOk;
}

} // namespace cli
