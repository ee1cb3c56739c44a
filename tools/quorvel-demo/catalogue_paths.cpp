/*
 * Builds the relative storage paths of recordings, stems and click tracks from the names in the
 * plan, and writes bytes to a path. The path functions touch no disk; callers put the storage
 * folder in front of the result and pass it to the write function. Two private helpers supply the
 * shared folder and file name parts, so a change there moves several kinds of file at once.
 */
#include "catalogue_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel::demo {

namespace {

QString stem(const ScorePlan& score, const MovementPlan& movement, const SectionPlan& section)
{
    return QString("%1_%2_%3").arg(score.pathName).arg(movement.index).arg(section.name);
}

QString sectionFolder(const ScorePlan& score, const MovementPlan& movement, const SectionPlan& section)
{
    return QString("%1/%2/%3").arg(score.slug).arg(movement.index).arg(section.name);
}

} // namespace

QString recordingPath(const ScorePlan& score, const MovementPlan& movement, const SectionPlan& section, int tempo)
{
    return QString("%1/%2_%3.mp3").arg(sectionFolder(score, movement, section), stem(score, movement, section)).arg(tempo);
}

QString stemPath(const ScorePlan& score, const MovementPlan& movement, const SectionPlan& section, int tempo,
                 const QString& code)
{
    return QString("%1/STEMS/%2_%3_%4.mp3")
        .arg(sectionFolder(score, movement, section), stem(score, movement, section))
        .arg(tempo)
        .arg(code);
}

// Click tracks lie beside the section folders, not inside them, and there is one per section,
// named by its default tempo.
QString clickTrackPath(const ScorePlan& score, const MovementPlan& movement, const SectionPlan& section)
{
    return QString("%1/%2/CLICKDATA/%3_%4.json")
        .arg(score.slug)
        .arg(movement.index)
        .arg(stem(score, movement, section))
        .arg(section.defaultTempo);
}

std::optional<QString> writeFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return "cannot create the folder of " + path;
    QFile file(path);
    // A short write counts as a failure too, hence the comparison with the full size. An existing
    // file is replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return "cannot write " + path + ": " + file.errorString();
    return std::nullopt;
}

} // namespace quorvel::demo
