#include "CJobDialogue.h"

#include "PortText.h"
#include "devlink/UnitFrames.h"
#include "platform/Clock.h"

#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace nastrel {

namespace {

// The most the socket holds of the unit's bytes until they are read, and
// the most replies acted on in one turn of the event loop.
constexpr qint64 ReadChunkBytes = 64 * 1024;
constexpr qsizetype RepliesPerTurn = 64;

}  // namespace

CJobDialogue::CJobDialogue(IJobDialogueOwner& owner, QObject* parent)
    : QObject(parent),
      m_owner(owner),
      m_socket(new QTcpSocket(this)),
      m_timer(new QTimer(this)),
      m_quiet(new QTimer(this))
{
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(tavo::JobReplyReader::ReplyQuietMs);
    connect(m_quiet, &QTimer::timeout, this, [this] {
        m_backlog += m_replies.Flush();
        actOnReplies();
    });
    m_timer->setSingleShot(true);
    // The unit's pacing: a coarse timer could fire up to 5% early.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        const auto step = m_step;
        m_step = nullptr;
        if (step && m_busy)
            (this->*step)();
    });
    connect(m_socket, &QTcpSocket::connected, this, &CJobDialogue::ipsocketConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &CJobDialogue::ipsocketDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CJobDialogue::ipsocketError);
    m_socket->setReadBufferSize(ReadChunkBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &CJobDialogue::ipsocketDataIn);
}

CJobDialogue::~CJobDialogue()
{
    m_socket->abort();
}

void CJobDialogue::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit BusyChanged(busy);
}

bool CJobDialogue::startConnection(const QString& controller, const QString& pc, const QString& portText,
                                   const QByteArray& jobCommand)
{
    if (m_busy)
        return false;
    setBusy(true);
    m_addressConfigured = false;
    m_controller = controller;
    m_pc = pc;
    m_portText = portText;
    m_jobCommand = jobCommand;
    m_state = 0;
    m_failedWaits = 0;
    m_replies.Clear();
    m_owner.ProgressLine(QStringLiteral("...connecting to Corvane: ") + controller);
    pass();
    return true;
}

void CJobDialogue::stopConnection()
{
    m_timer->stop();
    m_step = nullptr;
    m_state = 0;
    m_connecting = false;
    m_socketConnected = false;
    m_socket->disconnectFromHost();
    // What the unit sent in this job is not read in the next.
    if (m_socket->bytesAvailable() > 0)
        m_socket->readAll();
    m_backlog.clear();
    m_replies.Clear();
    m_quiet->stop();
    setBusy(false);
}

void CJobDialogue::later(int ms, void (CJobDialogue::*step)())
{
    m_step = step;
    m_timer->start(tavo::ScaledMs(ms));
}

// One pass of the dialogue in its current state.
void CJobDialogue::pass()
{
    if (!m_busy)
        return;
    switch (m_state) {
    case 0:  // connect
        if (m_socket->state() != QAbstractSocket::UnconnectedState) {
            m_socket->abort();
            m_socketConnected = false;
        }
        later(m_pacing.commandWaitMs, &CJobDialogue::connectToUnit);
        break;
    case 1:  // serial-number request
        if (m_socketConnected) {
            send(tavo::FinishJobFrame(tavo::SerialNumberRequest));
            if (!m_busy)
                return;
            m_state = 2;
            m_failedWaits = 0;
            pass();
        } else {
            checkRetry();
        }
        break;
    case 2:  // address command
        if (m_socketConnected)
            later(m_pacing.commandWaitMs, &CJobDialogue::sendAddressCommand);
        else
            checkRetry();
        break;
    case 3:  // job command, once the unit confirmed the address
        if (m_addressConfigured)
            later(m_pacing.commandWaitMs, &CJobDialogue::sendJobCommand);
        else
            checkRetry();
        break;
    default:  // 4: the unit calls the service
        break;
    }
}

void CJobDialogue::connectToUnit()
{
    const auto unit = tavo::ReadIpv4(m_controller, tavo::Ipv4Rule::WholeText);
    if (!unit) {
        fail(QStringLiteral("......ip address error!"));
        return;
    }
    m_unit = QHostAddress(tavo::Ipv4Text(*unit));
    m_connecting = true;
    m_socket->connectToHost(m_unit, m_port);
    m_state = 1;
    m_failedWaits = 0;
    pass();
}

void CJobDialogue::sendAddressCommand()
{
    send(tavo::buildAddressCommand(m_pc, static_cast<quint32>(PortTextValue(m_portText))));
    if (!m_busy)
        return;
    m_state = 3;
    m_failedWaits = 0;
    pass();
}

void CJobDialogue::sendJobCommand()
{
    send(tavo::FinishJobFrame(m_jobCommand));
    if (!m_busy)
        return;
    m_state = 4;
    m_failedWaits = 0;
    m_owner.JobCommandSent();
}

void CJobDialogue::send(const QByteArray& frame)
{
    // The unit may echo it whole: its echo is then a reply still coming
    // until its last byte came.
    m_replies.Sent(frame);
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_socket->write(frame) != frame.size())
        fail(QStringLiteral("...") + m_socket->errorString());
}

// One failed wait; the tenth in a row ends the job.
void CJobDialogue::checkRetry()
{
    ++m_failedWaits;
    later(m_pacing.retryWaitMs, &CJobDialogue::retryWaited);
}

void CJobDialogue::retryWaited()
{
    if (m_failedWaits >= m_pacing.maxFailedWaits)
        fail(QStringLiteral("...communication timeout!"));
    else
        pass();
}

void CJobDialogue::fail(const QString& line)
{
    stopConnection();
    m_owner.DialogueFailed(line);
}

void CJobDialogue::ipsocketConnected()
{
    m_socketConnected = true;
    m_connecting = false;
    // Connecting does not block here: the pass that waits for the connection
    // goes on as soon as it is made.
    if (m_busy && m_state == 1 && m_step == &CJobDialogue::retryWaited) {
        m_timer->stop();
        m_step = nullptr;
        pass();
    }
}

void CJobDialogue::ipsocketDisconnected()
{
    m_socketConnected = false;
}

void CJobDialogue::ipsocketError()
{
    // A connection that cannot be made ends the job with the socket's reason;
    // a connection lost later is only noted.
    if (m_busy && m_connecting && !m_socketConnected) {
        fail(QStringLiteral("...") + m_socket->errorString());
        return;
    }
    m_socketConnected = m_socket->state() == QAbstractSocket::ConnectedState;
}

void CJobDialogue::ipsocketDataIn()
{
    queueTurn();
}

// The unit's bytes are read, and its replies acted on, in turns of the
// event loop of their own, each bounded: meanwhile the socket takes no more
// than its bound, and the timers that fell due run, as they do while the
// unit is silent.
void CJobDialogue::queueTurn()
{
    if (!std::exchange(m_turnQueued, true))
        QMetaObject::invokeMethod(this, &CJobDialogue::readReplies, Qt::QueuedConnection);
}

void CJobDialogue::readReplies()
{
    m_turnQueued = false;
    // The replies read before come first; the bytes wait in the socket.
    if (m_backlog.isEmpty()) {
        if (m_socket->bytesAvailable() == 0)
            return;
        const QByteArray bytes = m_socket->readAll();
        if (!m_busy)
            return;
        m_backlog = m_replies.Feed(bytes);
        // A reply still coming waits for its rest, however long the unit
        // pauses; the job's own time-outs bound that wait.
        if (m_replies.Pending() && !m_replies.AwaitsMore())
            m_quiet->start();
        else
            m_quiet->stop();
    }
    actOnReplies();
}

void CJobDialogue::actOnReplies()
{
    const qsizetype now = std::min(m_backlog.size(), RepliesPerTurn);
    const QList<tavo::JobReply> replies = m_backlog.first(now);
    m_backlog.remove(0, now);
    handleReplies(replies);
    if (!m_busy)
        m_backlog.clear();
    else if (!m_backlog.isEmpty() || m_socket->bytesAvailable() > 0)
        queueTurn();
}

void CJobDialogue::handleReplies(const QList<tavo::JobReply>& replies)
{
    for (const tavo::JobReply& reply : replies) {
        if (!m_busy)
            return;
        switch (reply.kind) {
        case tavo::JobReply::Kind::CommandUnknown:
            m_owner.ProgressLine(QStringLiteral("...command unknown. Please update firmware of corvane!"));
            break;
        case tavo::JobReply::Kind::AddressConfigured:
            m_owner.ProgressLine(QStringLiteral("...ip address and port configured successfully"));
            m_addressConfigured = true;
            break;
        case tavo::JobReply::Kind::CallingWebService:
            m_owner.ProgressLine(QStringLiteral("...calling web service"));
            break;
        case tavo::JobReply::Kind::SerialNumber:
            m_owner.SerialNumberReceived(reply.text);
            break;
        case tavo::JobReply::Kind::Ignored:
            break;
        case tavo::JobReply::Kind::CommunicationError:
            m_owner.ProgressLine(QStringLiteral("...communication error!"));
            break;
        }
    }
}

}  // namespace nastrel
