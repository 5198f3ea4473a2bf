#pragma once

// Runs a piece of a test in a child process whose files may not grow past a number of bytes: a
// write past the limit fails with EFBIG, as on a full disk, instead of ending the process. The
// child's answer comes back through a pipe.

#include <QByteArray>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace FileSizeLimit {

// What body answered in the child, and whether the child ended normally after sending it.
struct Answer
{
    bool ended = false;
    QByteArray text;
};

inline Answer RunLimited(rlim_t bytes, const std::function<QByteArray()> &body)
{
    Answer answer;
    int pipe[2];
    if (::pipe(pipe) != 0)
        return answer;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return answer;
    }
    if (child == 0) {
        ::close(pipe[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray text = body();
        const bool sent = ::write(pipe[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        answer.text.append(buffer, int(n));
    ::close(pipe[0]);
    int status = 0;
    answer.ended = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return answer;
}

} // namespace FileSizeLimit
