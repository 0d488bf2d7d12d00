#include "MemoView.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace nastrel {

QString MemoView::OneLine(const QString& text)
{
    // What starts a new block of the memo (the line and paragraph breaks,
    // the marks of a frame's start and end) or a new line within one (the
    // line separator). A folder's name may hold any of them.
    constexpr char16_t Break = u'\u21b5';  // ↵
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            [[fallthrough]];
        case u'\n':
        case u'\u2028':
        case u'\u2029':
            line += Break;
            break;
        case u'\ufdd0':
        case u'\ufdd1':
            line += QChar::ReplacementCharacter;
            break;
        default:
            line += QChar(c);
        }
    }
    return line;
}

MemoView::MemoView(QPlainTextEdit* memo) : m_memo(memo)
{
    m_memo->setUndoRedoEnabled(false);
}

void MemoView::BeginPart()
{
    // An empty memo holds one empty block, which the first line fills.
    const QTextDocument* doc = m_memo->document();
    m_start = doc->isEmpty() ? 0 : doc->blockCount();
}

QTextBlock MemoView::block(int line) const
{
    return m_memo->document()->findBlockByNumber(m_start + line);
}

void MemoView::AppendLine(const QString& text)
{
    // A memo emptied meanwhile starts the part afresh.
    if (m_memo->document()->isEmpty())
        m_start = 0;
    m_memo->appendPlainText(OneLine(text));
}

void MemoView::ReplaceLine(int line, const QString& text)
{
    const QTextBlock at = block(line);
    if (!at.isValid())
        return;
    QTextCursor cursor(at);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(OneLine(text));
}

void MemoView::ReplaceFrom(int line, const QStringList& lines)
{
    const QTextBlock at = block(line);
    if (!at.isValid())
        return;
    // A reader at the end stays there; one further up keeps his place.
    QScrollBar* bar = m_memo->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(at);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QStringList shown;
    shown.reserve(lines.size());
    for (const QString& text : lines)
        shown << OneLine(text);
    cursor.insertText(shown.join(QLatin1Char('\n')));
    if (atEnd)
        bar->setValue(bar->maximum());
}

}  // namespace nastrel
