/*
 * Checks the two-language text table. g_LanguageTexts must hold rows keyed 0 to kTextCount - 1 in
 * order, and CLanguage::GetText gives a row's text for a language number, or empty text for any
 * key or language outside the table. The CLanguage singleton serves whichever language was last
 * set through the tavo::TextSource interface, and named TextId values are checked against the same
 * rows with shared helpers from the recording tests.
 */
#include "tavoservice/CLanguage.h"

#include "recording/tests/TextIdTesting.h"

#include <gtest/gtest.h>

using tavoservice::CLanguage;
using tavoservice::TextId;

namespace {

// Shorthands for the two language numbers used throughout.
constexpr int de = CLanguage::kGerman;
constexpr int en = CLanguage::kEnglish;

TEST(TavoServiceLanguage, TableHoldsEveryNumberOnceInOrder)
{
    // Each row's key must equal its position. With 439 rows, 438 is the last key, and 439 is
    // already outside.
    for (int key = 0; key < CLanguage::kTextCount; ++key)
        ASSERT_EQ(tavoservice::g_LanguageTexts[key].key, key);
    EXPECT_EQ(CLanguage::kTextCount, 439);
    EXPECT_FALSE(CLanguage::GetText(en, 438).isEmpty());
    EXPECT_TRUE(CLanguage::GetText(en, 439).isEmpty());
}

struct Row {
    int key;
    const char* german;
    const char* english;
};

TEST(TavoServiceLanguage, Rows)
{
    // Expected texts are UTF-8 literals compared after QString::fromUtf8. Some rows carry the same
    // text in both languages, and key 295 has an empty English text, which GetText returns as it
    // stands.
    const Row rows[] = {
        {0, "&Datei", "&File"},
        {4, "S&prache / &Language", "S&prache / &Language"},
        {10, "Ö&ffnen", "&Open"},
        {88, "Temperatur in [°C]", "Temperature in [°C]"},
        {129, "In der Anwendung TavoLight wird genau ein Datenkanal unterstützt!",
         "The TavoLight program supports one data channel!"},
        {361, "Datendateien (*.csv,*.qlm,*.xlu)|*.csv;*.qlm;*.xlu",
         "Data files (*.csv,*.qlm,*.xlu)|*.csv;*.qlm;*.xlu"},
        {369, "Analogue output 1 [‰]", "Analogue output 1 [‰]"},
        {437, "Alle einblenden", "Select all"},
        // English only: the same text in both languages.
        {15, "Report", "Report"},
        {28, "S&et zoom limit", "S&et zoom limit"},
        // Blanks at either end belong to the text.
        {295, " identifiziert.", ""},
        {294, "Das Gerät wurde als ", "The device was identified as "},
        {119, " Eine neue Datenaufzeichnung wurde gestartet!", " Start of new data recording!"},
        {127, "Channel ", "Channel "},
        {297, "  obere Grenze: ", "  upper limit: "},
        {304, " - eingestellte Baudrate", " - selected baud rate"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(CLanguage::GetText(de, row.key), QString::fromUtf8(row.german));
        EXPECT_EQ(CLanguage::GetText(en, row.key), QString::fromUtf8(row.english));
    }
}

TEST(TavoServiceLanguage, NumbersAndLanguagesOutsideTheTableGiveEmptyText)
{
    // Negative keys, one past the last key and far-off keys all give empty text.
    for (int key : {-1, 439, 100000})
        EXPECT_TRUE(CLanguage::GetText(en, key).isEmpty()) << key;
    // Language numbers -1, 2 and 7 give empty text even for key 0, which has text in both
    // languages.
    for (int language : {-1, 2, 7})
        EXPECT_TRUE(CLanguage::GetText(language, 0).isEmpty()) << language;
}

TEST(TavoServiceLanguage, CurrentLanguageServesTextSource)
{
    CLanguage* language = CLanguage::Instance();
    // Instance returns the same object every time, so SetLanguage changes state that later tests
    // share; this test leaves it on English.
    EXPECT_EQ(language, CLanguage::Instance());
    const tavo::TextSource& source = *language;

    language->SetLanguage(de);
    // Text through the TextSource base and GetCurrentText both follow the language last set.
    EXPECT_EQ(source.Text(125), "Fehler");
    EXPECT_EQ(language->GetCurrentText(0), "&Datei");
    language->SetLanguage(en);
    EXPECT_EQ(source.Text(125), "Error");
    EXPECT_EQ(language->GetCurrentText(0), "&File");
}

TEST(TavoServiceLanguage, EachIdIsItsRowNumberAndEveryRowHasOne)
{
    // Passes the TextId header path and the row count to the shared helper.
    tavo::test::ExpectEachIdIsItsRowNumberAndEveryRowHasOne("/tavoservice/TextId.h", CLanguage::kTextCount);
}

TEST(TavoServiceLanguage, RowsByName)
{
    // Each TextId names a row. The expected texts include "%1" exactly as the table holds it.
    tavo::test::ExpectNamedRows<CLanguage>({
        {TextId::MenuFile, "&Datei", "&File"},
        {TextId::AxisTemperature, "Temperatur in [°C]", "Temperature in [°C]"},
        {TextId::CaptionError, "Fehler", "Error"},
        {TextId::ChannelButton10, "Channel 10", "Channel 10"},
        {TextId::FilterSaveDataFile, "Datendateien (*.qlm)|*.qlm", "Data files (*.qlm)|*.qlm"},
        {TextId::IdentIdentified, " identifiziert.", ""},
        {TextId::MsgCannotOpenInterface, "Angegebene Schnittstelle nicht verfügbar!", "Error opening interface!"},
        {TextId::ButtonSelectAll, "Alle einblenden", "Select all"},
        {TextId::MsgDataRowUnreadable, "Datenzeile %1 konnte nicht vollständig gelesen werden; die Zeilen danach werden nicht angezeigt.",
         "Data row %1 could not be read completely; the rows after it are not shown."},
    });
}

}  // namespace
