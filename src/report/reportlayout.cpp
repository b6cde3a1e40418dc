#include "report/reportlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <limits>

namespace reportlayout {

namespace {

// A table of the root frame and the block just before it (invalid when none).
struct HeadedTable
{
    QTextTable *table = nullptr;
    QTextBlock heading;
};

QList<HeadedTable> headedTables(QTextDocument &doc)
{
    QList<HeadedTable> out;
    QTextBlock last;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            out.append({table, last});
        else if (it.currentBlock().isValid())
            last = it.currentBlock();
    }
    return out;
}

// The page a document y coordinate lies on: the layout stacks the pages one below the other.
int pageOf(double y, double pageHeight)
{
    return int(std::floor(y / pageHeight));
}

// Moves the first table that the page end cuts (with its heading) to the next page; false when
// no table needs it.
bool moveFirstCutTable(QTextDocument &doc, double pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    layout->documentSize(); // lays the whole document out
    for (const HeadedTable &t : headedTables(doc)) {
        const QRectF box = layout->frameBoundingRect(t.table);
        const double top =
            t.heading.isValid() ? layout->blockBoundingRect(t.heading).top() : box.top();
        // Half a pixel of slack: a table that ends on the page boundary is not cut.
        if (pageOf(top, pageHeight) == pageOf(box.bottom() - 0.5, pageHeight))
            continue;
        if (box.bottom() - top > pageHeight)
            continue; // cut anyway: its header row repeats on the next page
        if (t.heading.isValid()) {
            QTextBlockFormat format = t.heading.blockFormat();
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue; // already starts a page and still does not fit
            format.setPageBreakPolicy(format.pageBreakPolicy() |
                                      QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(t.heading).setBlockFormat(format);
        } else {
            QTextTableFormat format = t.table->format();
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            format.setPageBreakPolicy(format.pageBreakPolicy() |
                                      QTextFormat::PageBreak_AlwaysBefore);
            t.table->setFormat(format);
        }
        return true;
    }
    return false;
}

} // namespace

void keepTablesTogether(QTextDocument &doc)
{
    const double pageHeight = doc.pageSize().height();
    if (!(pageHeight > 0) || pageHeight >= std::numeric_limits<int>::max())
        return;
    const QList<HeadedTable> tables = headedTables(doc);
    for (const HeadedTable &t : tables) {
        QTextTableFormat format = t.table->format();
        format.setHeaderRowCount(1);
        t.table->setFormat(format);
    }
    // Each move shifts what follows, so the tables are checked again from the top after each;
    // every table moves at most once.
    for (qsizetype moves = 0; moves < tables.size(); ++moves) {
        if (!moveFirstCutTable(doc, pageHeight))
            break;
    }
}

} // namespace reportlayout
