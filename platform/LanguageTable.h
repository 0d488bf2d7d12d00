#pragma once
// A program's user texts in German and English, addressed by text number.
// Each program keeps its own table (row i holds number i) and its own
// language object on top of this.

#include "platform/TextSource.h"

#include <QString>

#include <atomic>

namespace tavo {

// One row of a text table: the number and its two texts (UTF-8).
struct LanguageText {
    int key;
    const char* german;
    const char* english;
};

class LanguageTable : public TextSource {
public:
    static constexpr int kGerman = 0;
    static constexpr int kEnglish = 1;

    LanguageTable(const LanguageText* rows, int count) : m_rows(rows), m_count(count) {}

    // The menu switches the language on the GUI thread; a worker that
    // reads a text meanwhile sees either language, never a torn value.
    void SetLanguage(int language) { m_language = language; }
    int Language() const { return m_language; }

    // The text of a number in a language (0 German, 1 English). Any other
    // language, and a number outside the table, gives the empty text.
    static QString Lookup(const LanguageText* rows, int count, int language, int key);
    QString GetCurrentText(int key) const { return Lookup(m_rows, m_count, m_language, key); }

    QString Text(int number) const override { return GetCurrentText(number); }

private:
    const LanguageText* m_rows;
    int m_count;
    std::atomic<int> m_language{kEnglish};
};

}  // namespace tavo
