#pragma once

#include "driver/datasheetsuggest.h"
#include "driver/driverrecord.h"

#include <QtGlobal>

// The numeric fields of the datasheet form, top to bottom, each described once: what it shows,
// in which unit, and where its value lives in the driver record and in the suggestion inputs.
namespace datasheetfields {

enum class Field {
    Re,
    Le,
    Fs,
    Qms,
    Qes,
    Qts,
    Mms,
    Cms,
    Rms,
    BL,
    Dd,
    Sd,
    Vas,
    Spl,
    Znom,
    FLe,
    KLe,
    Xmax,
    Xlim,
    Pe,
    Hg,
};
constexpr int FieldCount = 21;

struct FieldSpec
{
    const char *name;   // object name of the spin box
    const char *label;  // the form label
    const char *suffix; // the unit as the box shows it, with its leading space
    int decimals;
    double step;
    // The record member; its shown maximum (paramcheck) is the box's range.
    double DriverRecord::*member;
    // The record holds shown / shownPerRecord (mH, g, mm/N, L and mm against H, kg, m/N, m³, m;
    // cm² against m²).
    double shownPerRecord;
    // The field's bit in field_origins / user_entered_fields; 0 for a field whose origin is not
    // tracked (it counts as typed whenever it holds a value).
    quint64 bit;
    // Where the suggestions read the field, or nullptr when none does.
    double datasheetsuggest::Values::*input;
    const char *tip; // what the value is, and its unit
};

const FieldSpec &spec(Field f);

// The field a suggestion writes into.
Field targetOf(datasheetsuggest::Kind kind);

} // namespace datasheetfields
