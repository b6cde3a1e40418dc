#pragma once

#include "db/drivercsv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Driver collections kept by the free qspeakers program: an XML file
//   <speakers><speaker vendor="…" model="…" fs="…" vas="…" …/>…</speakers>
// with every attribute optional. Its units: vas in litres, sd in m^2, dia in m, xmax in mm,
// mms in g, cms in mm/N, le in mH; the rest in SI. Some values carry their unit after a space
// ("5.82 N/A", "2.25 mm/N", "0.6 kg/s").
namespace collectionxml {

// The most speakers one file may hold; a larger file is refused as a whole.
inline constexpr int kMaxSpeakers = 200000;
// The most attributes one element may have. A speaker has some twenty; a file with an element
// of more is not a collection and is refused as a whole before the XML reader, whose time grows
// with the square of the attributes of an element, sees it.
inline constexpr int kMaxAttributes = 1000;

// True when the data starts like an XML document (after white space and a byte-order mark),
// which no driver spreadsheet does, in UTF-8 or in UTF-16 or UTF-32 (importtext::detect). Used
// to recognise a collection by content.
bool looksLikeXml(const QByteArray &bytes);

// The speakers as new records (id -1; no date and no measurement setup, which a collection
// does not carry), in file order. A missing attribute stays
// 0; an attribute that is not a number (or carries a unit other than its own) is 0 and listed
// as an issue with the speaker's 1-based position as row and the attribute name as column.
// A diameter without a unit that cannot be metres but reads as a driver's size in millimetres
// (10 to 800) is taken in millimetres. A document that is not well-formed, whose root is not
// <speakers>, with an element of more than kMaxAttributes attributes or with a vendor or model
// longer than drivercsv::kMaxTextLength gives success false and no drivers.
drivercsv::ImportResult readCollection(const QByteArray &bytes);

// The first dataDir + "/qspeakers/qspeakers_db.xml" that exists, or an empty string.
QString installedCollection(const QStringList &dataDirs);

} // namespace collectionxml
