// quorvel-tool play FILE...: plays the files one after another through the default output (the
// null device on a machine without one) and prints each file's exact length before it plays.
#include "commands.h"

#include "audio/audio_engine.h"
#include "platform/run_to_completion.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <optional>

namespace quorvel::tool {

namespace {

template <typename T>
T finish(QCoro::Task<T>&& task)
{
    return quorvel::runToCompletion(std::move(task));
}

} // namespace

int play(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "usage: quorvel-tool play FILE...\n";
        return 2;
    }
    audio::AudioEngine engine;
    if (const auto started = engine.init(); !started) {
        err << "cannot start audio: " << started.error() << "\n";
        return 1;
    }
    int failures = 0;
    for (const QString& path : args) {
        const auto source = finish(engine.loadFile(path));
        if (!source) {
            err << source.error() << "\n";
            ++failures;
            continue;
        }
        const audio::SourceLength length = *engine.length(*source);
        out << path << ": " << length.frames << " frames at " << length.sampleRate << " Hz ("
            << QString::number(length.seconds(), 'f', 6) << " s)\n";
        out.flush();
        const audio::VoiceHandle voice = engine.play(*source);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!engine.isPlaying(voice))
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        engine.dispose(*source);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace quorvel::tool
