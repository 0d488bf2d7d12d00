#pragma once
// A progress log's lines in a read-only memo. The memo keeps no undo
// history: every line the log replaces or removes would stay there.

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

private:
    QTextBlock block(int line) const;

    QPlainTextEdit* m_memo;
    int m_start = 0;  // the part's first block
};

}  // namespace nastrel
