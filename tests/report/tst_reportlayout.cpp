// The report's tables on paginated rich text: never cut by a page end, never apart from their
// heading, shown on small pages where the cut is placed on purpose.

#include "report/reportlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <memory>

class TestReportLayout : public QObject
{
    Q_OBJECT
private slots:
    void tableMovesWholeWithItsHeading_data();
    void tableMovesWholeWithItsHeading();
    void tableTallerThanAPageRepeatsItsHeader();
    void unpaginatedDocumentIsLeftAlone();
};

namespace {

constexpr double kPageWidth = 400;
constexpr double kPageHeight = 600;

// A spacer image of the given height, a heading and a table of `rows` rows (the first a header).
std::unique_ptr<QTextDocument> document(double spacer, int rows)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setPageSize(QSizeF(kPageWidth, kPageHeight));
    QImage image(10, std::max(1, int(std::lround(spacer))), QImage::Format_RGB32);
    image.fill(Qt::white);
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("spacer")), image);
    QString html = QStringLiteral("<p><img src='spacer' width='10' height='%1'></p><h3>Results</h3>"
                                  "<table border='1' cellpadding='2' cellspacing='0'>")
                       .arg(std::max(1, int(std::lround(spacer))));
    for (int r = 0; r < rows; ++r)
        html += QStringLiteral("<tr><td>Row %1</td><td>%2</td></tr>").arg(r).arg(r * 1.5);
    html += QStringLiteral("</table><p>After the table.</p>");
    doc->setHtml(html);
    return doc;
}

QTextTable *onlyTable(QTextDocument &doc)
{
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

int pageOf(double y)
{
    return int(std::floor(y / kPageHeight));
}

// Page of each row's first cell, and of the heading.
QList<int> rowPages(QTextDocument &doc)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    layout->documentSize();
    QTextTable *table = onlyTable(doc);
    QList<int> pages;
    for (int r = 0; r < table->rows(); ++r) {
        const QTextBlock block = table->cellAt(r, 0).firstCursorPosition().block();
        pages.append(pageOf(layout->blockBoundingRect(block).center().y()));
    }
    return pages;
}

int headingPage(QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text() == QLatin1String("Results"))
            return pageOf(doc.documentLayout()->blockBoundingRect(b).center().y());
    }
    return -1;
}

// Heights measured on the first page: heading to table end, and one row.
struct Measure
{
    double headingTop;
    double tableBottom;
    double rowHeight;
};

Measure measure(int rows)
{
    auto doc = document(1, rows);
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    layout->documentSize();
    QTextTable *table = onlyTable(*doc);
    double top = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text() == QLatin1String("Results"))
            top = layout->blockBoundingRect(b).top();
    }
    const QRectF box = layout->frameBoundingRect(table);
    return {top, box.bottom(), box.height() / rows};
}

} // namespace

void TestReportLayout::tableMovesWholeWithItsHeading_data()
{
    QTest::addColumn<double>("overhang"); // how far the table (or heading) reaches past the page
    QTest::addColumn<bool>("cut");        // whether the page end cuts it before the fix
    const Measure m = measure(8);
    // The last row alone on the next page: the fault of the report's last table.
    QTest::newRow("last row over the page end") << m.rowHeight * 0.6 << true;
    QTest::newRow("half the rows over") << m.rowHeight * 4 << true;
    // Only the heading fits: it must not stay behind alone.
    QTest::newRow("only the heading on the page") << (m.tableBottom - m.headingTop) - 30 << true;
    QTest::newRow("fits with room to spare") << -m.rowHeight * 2 << false;
}

void TestReportLayout::tableMovesWholeWithItsHeading()
{
    QFETCH(double, overhang);
    QFETCH(bool, cut);
    const int rows = 8;
    const Measure m = measure(rows);
    // The spacer pushes the table's end `overhang` past the end of the first page.
    const double spacer = kPageHeight - (m.tableBottom - 1) + overhang;
    auto doc = document(spacer, rows);
    const QList<int> before = rowPages(*doc);
    QCOMPARE(before.first() != before.last() || headingPage(*doc) != before.last(), cut);

    reportlayout::keepTablesTogether(*doc);
    const QList<int> after = rowPages(*doc);
    QCOMPARE(after.count(after.first()), rows);
    QCOMPARE(headingPage(*doc), after.first());
    // Moved to the next page when it was cut, left where it was otherwise.
    QCOMPARE(after.first(), cut ? 1 : 0);
}

void TestReportLayout::tableTallerThanAPageRepeatsItsHeader()
{
    auto doc = document(1, 80);
    reportlayout::keepTablesTogether(*doc);
    QTextTable *table = onlyTable(*doc);
    QCOMPARE(table->format().headerRowCount(), 1);
    // Cut where it must be, but not pushed off the page it starts on.
    const QList<int> pages = rowPages(*doc);
    QCOMPARE(pages.first(), 0);
    QVERIFY(pages.last() > 0);
}

void TestReportLayout::unpaginatedDocumentIsLeftAlone()
{
    auto doc = document(kPageHeight - 20, 8);
    doc->setPageSize(QSizeF(kPageWidth, -1));
    const QString html = doc->toHtml();
    reportlayout::keepTablesTogether(*doc);
    QCOMPARE(doc->toHtml(), html);
}

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
