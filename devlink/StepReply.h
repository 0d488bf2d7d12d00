#pragma once
// An identification step makes three tries; it is good when at least two
// of them were good. The reply the step decodes is the last good one, so
// a bad last try cannot hide the good replies before it.

#include <QByteArray>
#include <QVector>

namespace tavo {

struct StepTry {
    bool Failed = true;
    QByteArray Reply;
};

struct StepOutcome {
    bool Good = false;
    QByteArray Reply;  // last good reply; the last reply when the step failed
};

StepOutcome ChooseStepReply(const QVector<StepTry>& tries);

}  // namespace tavo
