#pragma once
// A progress log's lines in a read-only memo. The memo keeps no undo
// history: every line the log replaces or removes would stay there. Each
// line is one line of the memo, whatever it holds: a line break in it (a
// folder's name may have one) is shown as "↵".

#include "ProgressLog.h"

class QPlainTextEdit;
class QTextBlock;

namespace nastrel {

class MemoView : public IProgressView {
public:
    explicit MemoView(QPlainTextEdit* memo);

    void BeginPart() override;
    void AppendLine(const QString& text) override;
    void ReplaceLine(int line, const QString& text) override;
    void ReplaceFrom(int line, const QStringList& lines) override;

    // text as one line of the memo.
    static QString OneLine(const QString& text);

private:
    QTextBlock block(int line) const;

    QPlainTextEdit* m_memo;
    int m_start = 0;  // the part's first block
};

}  // namespace nastrel
