/*
 * Joins socket pieces into CR-ended replies. The loop hands out every reply a piece completes, so
 * one piece can give several, and the unfinished tail stays collected.
 */
#include "devlink/ReplyAssembler.h"

#include "devlink/ReplyCheck.h"

namespace tavo {

QList<QByteArray> ReplyAssembler::Feed(const QByteArray& piece)
{
    QList<QByteArray> replies;
    if (piece.startsWith('['))
        m_Collected.clear();
    m_Collected += piece;
    while (m_Collected.contains('\r')) {
        QByteArray rest;
        replies.append(CutAtFirstCr(m_Collected, &rest));
        m_Collected = rest;
    }
    if (m_Collected.size() > MaxCollected)
        m_Collected.clear();
    return replies;
}

}  // namespace tavo
