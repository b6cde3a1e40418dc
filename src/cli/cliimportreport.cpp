#include "cli/cliimportreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace cli {

namespace {

void put(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// One element as it stands inside an array that is a member of the top-level object: the text
// Qt writes for it in a one-element array, without the brackets, each line indented once more.
QByteArray nested(const QJsonObject &element)
{
    const QByteArray one = QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Indented);
    // "[\n" + element + "\n]\n"
    const QByteArray inner = one.sliced(2, one.size() - 5);
    QByteArray out;
    out.reserve(inner.size() + inner.count('\n') * 4 + 4);
    out += "    ";
    for (const char c : inner) {
        out += c;
        if (c == '\n')
            out += "    ";
    }
    return out;
}

// "    \"key\": [" … "    ]" with one element per call of `element(i)`.
template <class List, class Element>
void putArray(const char *key, const List &list, const Element &element, bool last)
{
    put(QByteArray("    \"") + key + "\": [\n");
    for (qsizetype i = 0; i < list.size(); ++i) {
        put(nested(element(list[i])));
        put(i + 1 < list.size() ? ",\n" : "\n");
    }
    put(last ? "    ]\n" : "    ],\n");
}

void putNumber(const char *key, int value)
{
    put(QByteArray("    \"") + key + "\": " + QByteArray::number(value) + ",\n");
}

} // namespace

void printImportReport(const ImportReport &report)
{
    put("{\n");
    putNumber("duplicates", report.duplicates);
    putNumber("failed", report.failed);
    putArray(
        "flagged", report.flagged,
        [](const importcheck::FlaggedDriver &f) {
            return QJsonObject{
                {QStringLiteral("name"), f.name()},
                {QStringLiteral("warnings"), QJsonArray::fromStringList(f.warnings())}};
        },
        false);
    putNumber("imported", report.imported);
    putArray(
        "issues", report.issues,
        [](const drivercsv::ParseIssue &issue) {
            return QJsonObject{{QStringLiteral("row"), issue.row},
                               {QStringLiteral("column"), issue.column},
                               {QStringLiteral("text"), issue.text}};
        },
        false);
    // The mode is the program's own word; written through Qt for its quoting all the same.
    const QByteArray mode = QJsonDocument(QJsonArray{report.mode}).toJson(QJsonDocument::Compact);
    put("    \"mode\": " + mode.sliced(1, mode.size() - 2) + ",\n");
    putNumber("replaced", report.replaced);
    putNumber("skipped", report.skipped);
    put("    \"total\": " + QByteArray::number(report.total) +
        (report.unlistedIssues > 0 ? ",\n" : "\n"));
    if (report.unlistedIssues > 0)
        put("    \"unlisted_issues\": " + QByteArray::number(report.unlistedIssues) + "\n");
    put("}\n");
    std::fflush(stdout);
}

} // namespace cli
