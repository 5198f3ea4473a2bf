#pragma once

// Runs a VHDL bench of the debug core under GHDL: analyses the core's sources and the bench's
// models in a fresh work folder, elaborates the bench's top and runs it there with the given
// generics, so files the bench reads (scripts, vdr_ipir.mif) are put in Folder() first.

#include "support/OutsideTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class GhdlBench
{
public:
    // Longest a single GHDL step may take before the bench counts as hung.
    static constexpr int StepTimeoutMs = OutsideTools::StepTimeoutMs;

    GhdlBench(QStringList sources, QString top) : m_sources(std::move(sources)), m_top(std::move(top)) {}

    static QString Source(const QString &relative) { return QStringLiteral(VEL_SOURCE_DIR "/") + relative; }

    // GHDL in `folder` with `args`; false when it fails or hangs, its output appended to `log`.
    static bool RunIn(const QString &folder, const QStringList &args, QString *log)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("ghdl"), args);
        const bool ended = p.waitForFinished(StepTimeoutMs);
        *log += QStringLiteral("$ ghdl %1\n").arg(args.join(QLatin1Char(' '))) + QString::fromLocal8Bit(p.readAll());
        if (!ended) {
            p.kill();
            p.waitForFinished();
            *log += QStringLiteral("(timed out)\n");
            return false;
        }
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString Folder() const { return m_dir.path(); }
    QString Log() const { return m_log; }

    bool WriteFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(QDir(m_dir.path()).filePath(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    QByteArray ReadFile(const QString &name) const
    {
        QFile f(QDir(m_dir.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Analyses (once) and elaborates the top; false with the tool's output in Log() on failure.
    bool Build()
    {
        if (m_built)
            return true;
        for (const QString &s : m_sources)
            if (!Step({QStringLiteral("-a"), QStringLiteral("--std=08"), s}))
                return false;
        m_built = Step({QStringLiteral("-e"), QStringLiteral("--std=08"), m_top});
        return m_built;
    }

    // Runs the elaborated top with generics "name=value". The benches end by stopping their clock;
    // one still running at stopTime has not finished its work (and GHDL then exits with 0), so that
    // counts as a failure: its output files may be partial or left from an earlier run.
    bool Run(const QStringList &generics, const QString &stopTime)
    {
        if (!Build())
            return false;
        QStringList args{QStringLiteral("-r"), QStringLiteral("--std=08"), m_top};
        for (const QString &g : generics)
            args << QStringLiteral("-g") + g;
        args << QStringLiteral("--stop-time=") + stopTime << QStringLiteral("--ieee-asserts=disable-at-0");
        const int logStart = m_log.size();
        if (!Step(args))
            return false;
        if (m_log.indexOf(QStringLiteral("stopped by --stop-time"), logStart) >= 0) {
            m_log += QStringLiteral("(the bench did not finish before %1)\n").arg(stopTime);
            return false;
        }
        return true;
    }

private:
    bool Step(const QStringList &args) { return RunIn(m_dir.path(), args, &m_log); }

    QStringList m_sources;
    QString m_top;
    QTemporaryDir m_dir;
    QString m_log;
    bool m_built = false;
};
