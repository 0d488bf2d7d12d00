#pragma once
// Decodes base64 text (RFC 4648 section 4) as it arrives, piece by piece,
// so a large SOAP argument never has to be held whole. Blanks, tabs and
// line ends between characters are skipped, as XML text may carry them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace nastrel {

class Base64StreamDecoder {
public:
    // Appends the bytes of every group of four characters completed by text
    // to out. False (and stays false) for a character outside the alphabet,
    // "=" anywhere but in the last group, or text after the padding.
    bool Feed(QByteArrayView text, QByteArray& out);
    // The end of the text: false when a group was left incomplete.
    bool Finish();
    bool Failed() const { return m_failed; }
    QString Error() const { return m_error; }

private:
    bool fail(const QString& error);

    quint32 m_group = 0;   // bits of the current group
    int m_count = 0;       // characters of the current group
    int m_padding = 0;     // "=" seen
    bool m_failed = false;
    QString m_error;
};

}  // namespace nastrel
