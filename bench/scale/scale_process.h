#pragma once
// What the scale benchmark reads of a process: its memory from /proc (resident, proportional and
// private, so that clean page cache mapped by the process is not counted as its own memory), the
// CPU time of the calling thread, and a clock shared by every process on the machine.
#include <QJsonObject>
#include <QString>


namespace quorvel::bench {

struct Memory {
    double rssMb = 0;
    // Proportional set size: each shared page counted as a share of its users.
    double pssMb = 0;
    // Pages no other process maps (clean and dirty). Clean pages of a shared library count here
    // while no other process maps that library, so the figure moves with what else runs.
    double privateMb = 0;
    // Pages only this process has written (its heaps, stacks and pictures): what the process
    // itself costs, whatever else runs.
    double dirtyMb = 0;
    // The peak resident size over the process's life.
    double peakRssMb = 0;
};

// Of the process `pid` (0: this one).
Memory readMemory(qint64 pid = 0);
void addMemory(QJsonObject& into, const QString& prefix, const Memory& memory);

// CPU time of the calling thread, in nanoseconds.
qint64 threadCpuNs();
// CLOCK_MONOTONIC in nanoseconds: the same clock in the parent and its children.
qint64 monotonicNs();

// The child's answer: one JSON object on one line of standard output.
void printResult(const QJsonObject& result);

} // namespace quorvel::bench
