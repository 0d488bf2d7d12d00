#pragma once
// The rows of TavoLight's language table (LanguageTexts.inc) by name: the
// rows both recorders hold (tavo::CoreTextId, rows 0 to 429) and TavoLight's
// own rows after them. Each id keeps its row's number as its value, one
// enumerator a row, in table order: a row added to the table gets its id
// here. The comment gives the English text where the name does not tell it.

#include "recording/CoreTextId.h"

namespace tavolight {

// An id converts to its number, so it goes wherever a text number goes.
struct TextId : tavo::CoreTextId {
    enum Own : int {
        AskHoldSegment = 430,                     // "Do you want to hold this segment?"
        AskContinueSegment = 431,                 // "Do you want to continue this segment?"
        MsgNoValidFileExtension = 432,            // "No valid file extension!"
        MsgDataRowUnreadable = 433,               // "Data row %1 could not be read completely; ..."
        MsgSegmentCount = 434,                    // "%1 segments (at most %2)"
    };
};
static_assert(TextId::AskHoldSegment == tavo::kCoreTextIdCount, "TavoLight's own rows follow the shared ones");

// One past the last row: the table's size.
inline constexpr int kTextIdCount = TextId::MsgSegmentCount + 1;

}  // namespace tavolight
