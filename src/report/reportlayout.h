#pragma once

class QTextDocument;

// Pagination of the report's rich text beyond what the layout engine does by itself.
namespace reportlayout {

// Keeps every table of the paginated document on one page together with the block that heads
// it: a table that the page end would cut moves, with its heading, to the next page. A table
// taller than a page is cut, and repeats its first row (the column header) on each page. The
// document must have its page size set; one without pages is left alone.
void keepTablesTogether(QTextDocument &doc);

} // namespace reportlayout
