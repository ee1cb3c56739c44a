// quorvel-demo DIR [--published-version X.Y.Z]: writes the demo catalogue that the local content
// service serves, and a movement folder for the authoring screen in DIR/authoring; its version
// record (and the installer beside it) says X.Y.Z, by default the version being built, so that a
// newer one makes the program offer its update.
// quorvel-demo --sounds DIR: writes the metronome sounds metronome_click.wav and metronome_bell.wav.
#include "authoring_sample.h"
#include "catalogue_writer.h"
#include "installer_placeholder.h"
#include "metronome_sounds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: quorvel-demo DIR [--published-version X.Y.Z]\n       quorvel-demo --sounds DIR\n";
    return 2;
}

int writeSounds(const QString& dir)
{
    QTextStream err(stderr);
    if (!QDir().mkpath(dir)) {
        err << "cannot create " << dir << "\n";
        return 1;
    }
    using namespace quorvel::demo;
    for (const auto& [name, samples] : { std::pair { "metronome_click.wav", clickSound() },
                                         std::pair { "metronome_bell.wav", bellSound() } }) {
        QSaveFile file(dir + "/" + name);
        const QByteArray bytes = wavFile(samples, kSoundRate);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            err << "cannot write " << file.fileName() << ": " << file.errorString() << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Page images need fonts, hence a GUI application; it never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "--sounds")
        return writeSounds(args[1]);
    quorvel::demo::WriteOptions options;
    QString dir;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--published-version" && i + 1 < args.size()) {
            options.version = args[++i];
            if (!quorvel::demo::isPublishableVersion(options.version)) {
                QTextStream(stderr) << "quorvel-demo: \"" << options.version << "\" is not a version\n";
                return 2;
            }
        } else if (dir.isEmpty() && !args[i].startsWith('-')) {
            dir = args[i];
        } else {
            return usage();
        }
    }
    if (dir.isEmpty())
        return usage();

    QElapsedTimer clock;
    clock.start();
    const std::vector<quorvel::demo::ScorePlan> catalogue = quorvel::demo::demoCatalogue();
    const auto result = quorvel::demo::writeCatalogue(catalogue, dir, options);
    if (const auto* error = std::get_if<quorvel::demo::WriteError>(&result)) {
        QTextStream(stderr) << "quorvel-demo: " << error->message << "\n";
        return 1;
    }
    const auto sample = quorvel::demo::authoringSample(catalogue);
    if (sample) {
        if (const auto error = quorvel::demo::writeAuthoringSample(*sample, dir, {})) {
            QTextStream(stderr) << "quorvel-demo: " << *error << "\n";
            return 1;
        }
    }
    const auto& summary = std::get<quorvel::demo::CatalogueSummary>(result);
    QTextStream(stdout) << "quorvel-demo: " << summary.documents << " documents, " << summary.recordings
                        << " recordings, " << summary.stems << " stems, " << summary.clickTracks
                        << " click tracks, " << summary.images << " images, version " << options.version
                        << " published; "
                        << QString::number(summary.bytes / 1e6, 'f', 1) << " MB, "
                        << QString::number(summary.audioSeconds, 'f', 0) << " s of audio, in "
                        << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s\n";
    if (sample)
        QTextStream(stdout) << "quorvel-demo: a movement folder to add with the authoring screen: "
                            << quorvel::demo::authoringFolder(dir, *sample) << "\n";
    return 0;
}
