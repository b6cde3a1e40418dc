#pragma once

#include <QByteArrayView>
#include <QStringView>

// A pass over XML text before the XML reader sees it, for what that reader handles badly: it
// checks every attribute of an element against every other for repeats, so one element with
// a hundred thousand attributes takes minutes. Only comments, CDATA sections, processing
// instructions, the document type and tags are told apart; the reader decides what is
// well-formed.
namespace collectionscan {

// The offset (in code units) of the first start tag with more than `cap` attributes, or -1
// when there is none. Works on UTF-16 text and on bytes of any ASCII-compatible encoding.
qsizetype firstCrowdedTag(QStringView text, int cap);
qsizetype firstCrowdedTag(QByteArrayView bytes, int cap);

} // namespace collectionscan
