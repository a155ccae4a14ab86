#include "s3rver_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace fakes {

S3rverProcess::S3rverProcess() = default;

S3rverProcess::~S3rverProcess()
{
    stop();
}

bool S3rverProcess::start(const QStringList &buckets)
{
    const QString program = QStringLiteral(S3RVER_PROGRAM);
    QStringList arguments{QStringLiteral("-d"),        m_data.path(),        QStringLiteral("-a"),
                          QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("0"),
                          QStringLiteral("--silent")};
    for (const QString &bucket : buckets)
        arguments << QStringLiteral("--configure-bucket") << bucket;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // s3rver 3.7 makes continuation tokens with DES, which current Node
    // versions offer only through OpenSSL's legacy provider.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_OPTIONS"), QStringLiteral("--openssl-legacy-provider"));
    m_process->setProcessEnvironment(environment);
#ifdef Q_OS_UNIX
    // A group of its own: a Ctrl+C at the terminal reaches the program that
    // runs the server, which stops it, and stop() ends whatever the server
    // started. Where the system offers it, the server also ends with that
    // program when nothing else could stop it (SIGKILL, a crash).
    const pid_t owner = ::getpid();
    m_process->setChildProcessModifier([owner] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != owner) // the owner went before the line above
            ::_exit(1);
#endif
    });
#endif
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(10000)) {
        m_error =
            QStringLiteral("could not start %1: %2 (run scripts/install-deps)").arg(program, m_process->errorString());
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on [^:\\s]+:(\\d+)"));
    QByteArray output;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (!m_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        output += m_process->readAll();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
    }
    m_error = QStringLiteral("s3rver did not report its port: ") + QString::fromUtf8(output);
    return false;
}

void S3rverProcess::stop()
{
    if (!m_process)
        return;
    // The server's whole group, should it have started helpers of its own.
    const auto end = [this](bool hard) {
#ifdef Q_OS_UNIX
        const auto id = pid_t(m_process->processId());
        const int signal = hard ? SIGKILL : SIGTERM;
        if (id > 0 && ::kill(-id, signal) == 0)
            return;
#endif
        hard ? m_process->kill() : m_process->terminate();
    };
    if (m_process->state() != QProcess::NotRunning) {
        end(false);
        if (!m_process->waitForFinished(5000)) {
            end(true);
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

QString S3rverProcess::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

} // namespace fakes
