/*
 * Recomputes the solver's outputs for a fixed list of cases and compares them with values kept in
 * a text file. The file is read into lists keyed by case name, each case becomes a data row with
 * its model and its list, and the test walks both lists by index. The kept order must therefore
 * match the order in which outputs are produced.
 */
#include "solver_outputs.h"

#include <QFile>
#include <QHash>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <complex>
#include <limits>

Q_DECLARE_METATYPE(BoxModel)

namespace {

// The kept outputs: a line "# <case name>" and then one value per line, in the order
// solveroutputs::outputs produces them.
QHash<QString, QList<double>> keptOutputs()
{
    QHash<QString, QList<double>> kept;
    QFile file(QStringLiteral(QARVEL_TEST_DATA "/solver_outputs.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return kept;
    QTextStream in(&file);
    // Points into the hash, where an insertion may move the lists, so it is used only until the
    // next header line sets it again. While it is null, lines before the first header are dropped.
    QList<double> *current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("# ")))
            current = &kept[line.mid(2)];
        else if (current && !line.isEmpty())
            current->append(line.contains(QLatin1String("nan"))
                                ? std::numeric_limits<double>::quiet_NaN()
                                : line.toDouble());
    }
    return kept;
}

// Equal to rounding: both NaN, the same value, or apart by at most 1e-13 of the larger
// magnitude or the value's absolute tolerance.
bool sameToRounding(double a, double b, double absTol)
{
    // NaN has to be handled first because it is unequal even to itself; NaN against a number
    // counts as a difference.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // Also settles equal infinities, whose difference would be NaN and fail the test below.
    if (a == b)
        return true;
    // Around 100 the relative part allows 1e-11. Near zero it shrinks to almost nothing, and
    // absTol takes over.
    return std::abs(a - b) <= std::max(1e-13 * std::max(std::abs(a), std::abs(b)), absTol);
}

// A complex value (re, im) against its kept parts, by distance against magnitude.
bool sameToRounding(std::complex<double> a, std::complex<double> b)
{
    if (a == b)
        return true;
    // std::norm is the squared magnitude, so it is also infinite for very large finite parts; such
    // values are compared part by part.
    if (!std::isfinite(std::norm(a)) || !std::isfinite(std::norm(b)))
        return sameToRounding(a.real(), b.real(), 0) && sameToRounding(a.imag(), b.imag(), 0);
    // A tiny part beside a large one may carry the large one's rounding: 1 + 1e-16i and 1 + 3e-16i
    // agree here, though their imaginary parts differ threefold.
    return std::abs(a - b) <= 1e-13 * std::max(std::abs(a), std::abs(b));
}

} // namespace

class TestSolverOutputs : public QObject
{
    Q_OBJECT

private slots:
    void everyOutputAsKept_data();
    void everyOutputAsKept();
};

void TestSolverOutputs::everyOutputAsKept_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QList<double>>("kept");
    const QHash<QString, QList<double>> kept = keptOutputs();
    QVERIFY2(!kept.isEmpty(), "the kept outputs could not be read");
    for (const coilregression::Case &c : solveroutputs::cases()) {
        const QString name = QString::fromUtf8(c.name);
        QVERIFY2(kept.contains(name), qPrintable(name));
        QTest::newRow(c.name) << c.model << kept.value(name);
    }
}

void TestSolverOutputs::everyOutputAsKept()
{
    QFETCH(BoxModel, model);
    QFETCH(QList<double>, kept);
    const QList<solveroutputs::Value> now = solveroutputs::outputs(model);
    // Equal lengths are what make indexing kept with i, and with i + 1 below, valid.
    QCOMPARE(now.size(), kept.size());
    for (int i = 0; i < now.size(); ++i) {
        const solveroutputs::Value &v = now[i];
        // complexRe marks a real part whose imaginary part is the next entry.
        const bool same = v.complexRe && i + 1 < now.size()
                              ? sameToRounding(std::complex<double>(v.value, now[i + 1].value),
                                               std::complex<double>(kept[i], kept[i + 1]))
                              : sameToRounding(v.value, kept[i], v.absTol);
        if (!same) {
            const QString what = QStringLiteral("%1: %2, kept %3")
                                     .arg(now[i].label)
                                     .arg(now[i].value, 0, 'g', 17)
                                     .arg(kept[i], 0, 'g', 17);
            QFAIL(qPrintable(what));
        }
        // Steps over the imaginary part, already compared with its real part.
        if (v.complexRe)
            ++i;
    }
}

QTEST_GUILESS_MAIN(TestSolverOutputs)
#include "tst_solver_outputs.moc"
