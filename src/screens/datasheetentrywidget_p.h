#pragma once

#include "driver/datasheetsuggest.h"

#include <QtGlobal>

class QLabel;
class QRadioButton;

// How each suggest button of the datasheet form presents its value.
namespace datasheetentry {

struct SuggestInfo
{
    const char *formula; // the formula shown beside the button
    const char *text;    // the button text, "%1" standing for the value
    int textDecimals;    // decimals of the value on the button
    bool fromSpl;        // a secondary button that starts from the sensitivity
};

const SuggestInfo &suggestInfo(datasheetsuggest::Kind kind);

// A field's caption, and a choice radio drawn as a segment.
QLabel *mkFormLabel(const char *text);
QRadioButton *mkRadio(const char *text, bool checked);

} // namespace datasheetentry
