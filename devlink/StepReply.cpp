/*
 * Decides an identification step: good when it has tries and fewer than two failed, then answered
 * by its newest good reply.
 */
#include "devlink/StepReply.h"

namespace tavo {

StepOutcome ChooseStepReply(const QVector<StepTry>& tries)
{
    StepOutcome out;
    int fails = 0;
    for (const StepTry& t : tries)
        fails += t.Failed ? 1 : 0;
    out.Good = !tries.isEmpty() && fails < 2;
    if (!tries.isEmpty())
        out.Reply = tries.back().Reply;
    if (out.Good) {
        // Good, good, failed: the scan skips the third and takes the second.
        for (auto it = tries.rbegin(); it != tries.rend(); ++it) {
            if (!it->Failed) {
                out.Reply = it->Reply;
                break;
            }
        }
    }
    return out;
}

}  // namespace tavo
