#include "MemoView.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace nastrel {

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
    m_memo->appendPlainText(text);
}

void MemoView::ReplaceLine(int line, const QString& text)
{
    const QTextBlock at = block(line);
    if (!at.isValid())
        return;
    QTextCursor cursor(at);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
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
    cursor.insertText(lines.join(QLatin1Char('\n')));
    if (atEnd)
        bar->setValue(bar->maximum());
}

}  // namespace nastrel
