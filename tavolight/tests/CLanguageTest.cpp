/*
 * Tests the two-language text table behind CLanguage. GetText looks a text up by language column
 * and row number, and gives empty text for any number or language outside the table. The CLanguage
 * singleton serves the texts of whatever language SetLanguage last chose, through its
 * tavo::TextSource base. Rows are checked both by number and by their TextId names.
 */
#include "tavolight/CLanguage.h"

#include "recording/tests/TextIdTesting.h"

#include <gtest/gtest.h>

using tavolight::CLanguage;
using tavolight::TextId;

namespace {

constexpr int de = CLanguage::kGerman;
constexpr int en = CLanguage::kEnglish;

TEST(TavoLightLanguage, TableHoldsEveryNumberOnceInOrder)
{
    // Each row's key must equal its index, so inserting or dropping a row fails here at the first
    // shifted key.
    for (int key = 0; key < CLanguage::kTextCount; ++key)
        ASSERT_EQ(tavolight::g_LanguageTexts[key].key, key);
    // The count is pinned: with 435 rows the last key is 434 and has text, while 435 is one past
    // the end and gives empty text.
    EXPECT_EQ(CLanguage::kTextCount, 435);
    EXPECT_FALSE(CLanguage::GetText(en, 434).isEmpty());
    EXPECT_TRUE(CLanguage::GetText(en, 435).isEmpty());
}

struct Row {
    int key;
    const char* german;
    const char* english;
};

TEST(TavoLightLanguage, Rows)
{
    // Rows are sampled across the table, including a repeated text (125 and 150) and the last
    // three rows, so a shift in any region shows.
    const Row rows[] = {
        {0, "&Datei", "&File"},
        {4, "S&prache / &Language", "S&prache / &Language"},
        {15, "Protokolle", "Report"},
        {28, "&Zoom-Grenze setzen", "S&et zoom limit"},
        {125, "Fehler", "Error"},
        {150, "Fehler", "Error"},
        {432, "Keine gültige Dateiendung!", "No valid file extension!"},
        {433, "Datenzeile %1 konnte nicht vollständig gelesen werden; die Zeilen danach werden nicht angezeigt.",
         "Data row %1 could not be read completely; the rows after it are not shown."},
        {434, "%1 Segmente (höchstens %2)", "%1 segments (at most %2)"},
        // Blanks at either end belong to the text.
        {295, " identifiziert.", ""},
        {294, "Das Gerät wurde als ", "The device was identified as "},
        {127, "Kanal ", "Channel "},
        {424, " - für RS232-Verbindung muss die Slave Adresse 1 gewählt werden",
         " - for RS232 interface mode, slave address 1 has to be selected"},
    };
    for (const Row& row : rows) {
        // Tags each failure with the row's key, which the compared strings alone would not show.
        SCOPED_TRACE(row.key);
        EXPECT_EQ(CLanguage::GetText(de, row.key), QString::fromUtf8(row.german));
        EXPECT_EQ(CLanguage::GetText(en, row.key), QString::fromUtf8(row.english));
    }
}

TEST(TavoLightLanguage, NumbersAndLanguagesOutsideTheTableGiveEmptyText)
{
    // -1 is below the table, 435 is just past its end and 100000 is far past it; none may index
    // the array.
    for (int key : {-1, 435, 100000})
        EXPECT_TRUE(CLanguage::GetText(en, key).isEmpty()) << key;
    // Language 2 is the table's empty third column.
    for (int language : {-1, 2, 7})
        for (int key : {0, 295, 432})
            EXPECT_TRUE(CLanguage::GetText(language, key).isEmpty()) << language << " " << key;
}

TEST(TavoLightLanguage, CurrentLanguageServesTextSource)
{
    CLanguage* language = CLanguage::Instance();
    EXPECT_EQ(language, CLanguage::Instance());
    // Reading through the base reference checks that Text follows the language set on the
    // singleton.
    const tavo::TextSource& source = *language;

    // The language is switched twice so that row 127 must change between the two calls.
    language->SetLanguage(de);
    EXPECT_EQ(source.Text(127), "Kanal ");
    language->SetLanguage(en);
    EXPECT_EQ(source.Text(127), "Channel ");
}

TEST(TavoLightLanguage, EachIdIsItsRowNumberAndEveryRowHasOne)
{
    tavo::test::ExpectEachIdIsItsRowNumberAndEveryRowHasOne("/tavolight/TextId.h", CLanguage::kTextCount);
}

TEST(TavoLightLanguage, RowsByName)
{
    // The same kind of check by TextId name instead of number; IdentIdentified keeps its empty
    // English text.
    tavo::test::ExpectNamedRows<CLanguage>({
        {TextId::MenuFile, "&Datei", "&File"},
        {TextId::AxisTemperature, "Temperatur in [°C]", "Temperature in [°C]"},
        {TextId::CaptionError, "Fehler", "Error"},
        {TextId::ChannelButton10, "Kanal 10", "Channel 10"},
        {TextId::CaptionWarning, "Warnung", "Warning"},
        {TextId::IdentIdentified, " identifiziert.", ""},
        {TextId::MsgNoValidFileExtension, "Keine gültige Dateiendung!", "No valid file extension!"},
    });
}

}  // namespace
