#pragma once
// The rows of TavoService's language table (LanguageTexts.inc) by name: the
// rows both recorders hold (tavo::CoreTextId, rows 0 to 429) and TavoService's
// own rows after them. Each id keeps its row's number as its value, one
// enumerator a row, in table order: a row added to the table gets its id
// here. The comment gives the English text where the name does not tell it.

#include "recording/CoreTextId.h"

namespace tavoservice {

// An id converts to its number, so it goes wherever a text number goes.
struct TextId : tavo::CoreTextId {
    enum Own : int {
        MsgCannotOpenInterface = 430,             // "Error opening interface!"
        MsgCheckIpAddress = 431,                  // "- IP address"
        MsgCheckPort = 432,                       // "- port"
        MsgCheckFirewall = 433,                   // "- firewall settings"
        MsgCannotInitialiseDevice = 434,          // "Device could not be initialized!"
        CaptionWelcome = 435,                     // "Welcome to"
        ButtonDeselectAll = 436,
        ButtonSelectAll = 437,
        MsgDataRowUnreadable = 438,               // "Data row %1 could not be read completely; ..."
    };
};
static_assert(TextId::MsgCannotOpenInterface == tavo::kCoreTextIdCount, "TavoService's own rows follow the shared ones");

// One past the last row: the table's size.
inline constexpr int kTextIdCount = TextId::MsgDataRowUnreadable + 1;

}  // namespace tavoservice
