/*
 * Turns the kernel's text files under /proc into megabyte figures and reads two clocks. A reading
 * passes from readProc, which fetches a whole file, through kilobytes, which picks out one figure,
 * into a Memory that addMemory copies into a JSON object. Nothing is kept between calls, so
 * callers subtract two readings themselves.
 */
#include "scale_process.h"

#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <ctime>

namespace quorvel::bench {

namespace {

// The kB figure of "Name:   123 kB" lines.
double kilobytes(const QByteArray& text, const QByteArray& name)
{
    double total = 0;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(name))
            continue;
        // "Rss:   2048 kB" leaves "2048 kB", so 2048 is added; a name without a line gives 0.
        const QList<QByteArray> words = line.mid(name.size()).simplified().split(' ');
        total += words.value(0).toDouble();
    }
    return total;
}

QByteArray readProc(qint64 pid, const char* file)
{
    QFile proc(pid > 0 ? QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file))
                       : QStringLiteral("/proc/self/%1").arg(QLatin1String(file)));
    // A file that cannot be opened reads as empty, so its figures become 0 rather than an error.
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

} // namespace

Memory readMemory(qint64 pid)
{
    const QByteArray rollup = readProc(pid, "smaps_rollup");
    const QByteArray status = readProc(pid, "status");
    Memory memory;
    memory.rssMb = kilobytes(rollup, "Rss:") / 1024.0;
    memory.pssMb = kilobytes(rollup, "Pss:") / 1024.0;
    // The colon keeps "Pss:" from also matching lines such as "Pss_Anon:".
    memory.privateMb = (kilobytes(rollup, "Private_Clean:") + kilobytes(rollup, "Private_Dirty:")) / 1024.0;
    memory.dirtyMb = kilobytes(rollup, "Private_Dirty:") / 1024.0;
    memory.peakRssMb = kilobytes(status, "VmHWM:") / 1024.0;
    return memory;
}

void addMemory(QJsonObject& into, const QString& prefix, const Memory& memory)
{
    into[prefix + QStringLiteral("rss_mb")] = memory.rssMb;
    into[prefix + QStringLiteral("pss_mb")] = memory.pssMb;
    into[prefix + QStringLiteral("private_mb")] = memory.privateMb;
    into[prefix + QStringLiteral("dirty_mb")] = memory.dirtyMb;
    into[prefix + QStringLiteral("peak_rss_mb")] = memory.peakRssMb;
}

// Stands still while the thread sleeps; subtract only readings of the same thread.
qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void printResult(const QJsonObject& result)
{
    // Compact JSON holds no line breaks, so the newline marks its end.
    const QByteArray line = QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace quorvel::bench
