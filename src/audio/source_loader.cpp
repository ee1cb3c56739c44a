#include "audio/source_loader.h"

#include "platform/bounded_file.h"

#include "audio/mp3_decoder.h"
#include "audio/resampler.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace quorvel::audio {

namespace {

// A read cursor over bytes owned elsewhere, given to the callbacks below as their user pointer.
// sndSeek and sndRead keep `pos` between 0 and `size`.
struct SndMemory {
    const uchar* data;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t sndLength(void* user) { return static_cast<SndMemory*>(user)->size; }

sf_count_t sndSeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<SndMemory*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target += m->pos;
    else if (whence == SEEK_END)
        target += m->size;
    // With 100 bytes, SEEK_END and -10 give 90, while a target of 120 is held at 100, where the
    // next read returns 0.
    m->pos = std::clamp<sf_count_t>(target, 0, m->size);
    return m->pos;
}

sf_count_t sndRead(void* buffer, sf_count_t count, void* user)
{
    auto* m = static_cast<SndMemory*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(m->size - m->pos, 0, count);
    std::memcpy(buffer, m->data + m->pos, size_t(n));
    m->pos += n;
    return n;
}

sf_count_t sndWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t sndTell(void* user) { return static_cast<SndMemory*>(user)->pos; }

// Containers libsndfile reads; everything else is tried as MPEG audio.
bool looksLikeSndfile(const uchar* data, qint64 size)
{
    // The comparison below reads four bytes whatever the size.
    if (size < 4)
        return false;
    static const char* const magics[] = { "RIFF", "RIFX", "RF64", "FORM", "fLaC", "OggS", ".snd", "caff" };
    return std::any_of(std::begin(magics), std::end(magics),
                       [&](const char* magic) { return std::memcmp(data, magic, 4) == 0; });
}

// Why a RIFF file that cannot be opened was cut short: its header counts more bytes than there
// are.
std::optional<QString> riffTruncation(const uchar* data, qint64 size)
{
    if (size < 8 || std::memcmp(data, "RIFF", 4) != 0)
        return std::nullopt;
    // The size field is little-endian and leaves out the first eight bytes. Each byte is widened
    // before its shift, so the top one cannot reach a sign bit. A field of 1000 gives 1008; with
    // 600 bytes present, 600 of 1008 are reported.
    const qint64 counted = 8 + (qint64(data[4]) | (qint64(data[5]) << 8) | (qint64(data[6]) << 16) | (qint64(data[7]) << 24));
    if (counted <= size)
        return std::nullopt;
    return QStringLiteral("the file is cut short: %1 of its %2 bytes are there").arg(size).arg(counted);
}

Result<void> decodeWithSndfile(SourceData& source, int engineRate)
{
    SndMemory memory { source.data, source.size, 0 };
    SF_VIRTUAL_IO io { sndLength, sndSeek, sndRead, sndWrite, sndTell };
    SF_INFO info {};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file)
        return fail(QStringLiteral("sndfile: %1").arg(QString::fromUtf8(sf_strerror(nullptr))));
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return fail(QStringLiteral("no audio frames found"));
    }
    // Read in pieces rather than by the header's count: a FLAC stream whose writer stopped
    // before it could count (a take cut short by a crash) says its length is unknown, and a
    // header can claim far more than the file holds.
    constexpr sf_count_t kPiece = 65536;
    std::vector<float> interleaved;
    sf_count_t frames = 0;
    for (;;) {
        interleaved.resize(size_t(frames + kPiece) * size_t(info.channels));
        const sf_count_t read = sf_readf_float(file, interleaved.data() + frames * info.channels, kPiece);
        if (read <= 0)
            break;
        frames += read;
    }
    sf_close(file);
    interleaved.resize(size_t(frames) * size_t(info.channels));
    if (frames <= 0)
        return fail(QStringLiteral("no audio frames found"));
    std::vector<float> stereo(size_t(frames) * 2);
    for (sf_count_t i = 0; i < frames; ++i) {
        const float* frame = interleaved.data() + i * info.channels;
        stereo[size_t(2 * i)] = frame[0];
        stereo[size_t(2 * i + 1)] = info.channels > 1 ? frame[1] : frame[0];
    }
    source.length = { qint64(frames), info.samplerate };
    source.channels = info.channels;
    source.pcm = Resampler::resampleAll(stereo, info.samplerate, engineRate);
    source.pcmRate = engineRate;
    if (info.samplerate != engineRate)
        source.nativePcm = std::move(stereo);
    return {};
}

Result<std::shared_ptr<SourceData>> finishLoad(std::shared_ptr<SourceData> source, int engineRate)
{
    if (source->size <= 0)
        return fail(QStringLiteral("empty audio data"));
    if (looksLikeSndfile(source->data, source->size)) {
        auto decoded = decodeWithSndfile(*source, engineRate);
        if (!decoded) {
            if (const auto truncated = riffTruncation(source->data, source->size))
                return fail(*truncated);
            return fail(decoded.error());
        }
        // The decoded frames are all a voice needs; the encoded form is let go.
        source->mappedFile.reset();
        source->bytes = QByteArray();
        // `data` pointed into the mapping or the array released above, so it must not outlive
        // them.
        source->data = nullptr;
        source->size = 0;
        return source;
    }
    auto probe = Mp3Decoder::probe(source->data, source->size);
    if (!probe)
        return fail(probe.error());
    source->compressed = true;
    source->length = probe->length;
    source->channels = probe->channels;
    source->index = std::move(probe->index);
    return source;
}

} // namespace

Result<std::shared_ptr<SourceData>> loadSourceFromMemory(QByteArray bytes, int engineRate)
{
    auto source = std::make_shared<SourceData>();
    source->bytes = std::move(bytes);
    source->data = reinterpret_cast<const uchar*>(source->bytes.constData());
    source->size = source->bytes.size();
    return finishLoad(std::move(source), engineRate);
}

std::shared_ptr<SourceData> decodedAtRate(const SourceData& source, int engineRate, PlaybackRatio ratio)
{
    auto changed = std::make_shared<SourceData>();
    changed->length = source.length;
    changed->channels = source.channels;
    const std::vector<float>& native = source.nativePcm.empty() ? source.pcm : source.nativePcm;
    const PlaybackRatio r = ratio.reduced();
    changed->pcm = Resampler::resampleAll(native, qint64(source.length.sampleRate) * r.numerator,
                                          qint64(engineRate) * r.denominator);
    changed->pcmRate = engineRate;
    if (source.length.sampleRate != engineRate)
        changed->nativePcm = native;
    return changed;
}

namespace {

// A recording is opened as every file of the data root is: a regular file within the cap of a
// recording (a link to a device would be read without end, a pipe would wait for ever).
Result<std::unique_ptr<QFile>> openSourceFile(const QString& path)
{
    Result<std::unique_ptr<QFile>> opened = openBoundedFile(path, FileKind::recording);
    if (!opened)
        return fail(QStringLiteral("cannot open %1").arg(opened.error()));
    return opened;
}

} // namespace

Result<std::shared_ptr<SourceData>> loadSourceFromFile(const QString& path, int engineRate)
{
    Result<std::unique_ptr<QFile>> opened = openSourceFile(path);
    if (!opened)
        return fail(opened.error());
    std::unique_ptr<QFile> file = std::move(opened).value();
    auto source = std::make_shared<SourceData>();
    const qint64 size = file->size();
    // A mapping costs no copy and lets the kernel drop pages that are not being played.
    if (uchar* mapped = size > 0 ? file->map(0, size) : nullptr) {
        source->data = mapped;
        source->size = size;
        source->mappedFile = std::move(file);
    } else {
        source->bytes = file->readAll();
        source->data = reinterpret_cast<const uchar*>(source->bytes.constData());
        source->size = source->bytes.size();
    }
    auto loaded = finishLoad(std::move(source), engineRate);
    if (!loaded)
        return fail(QStringLiteral("%1: %2").arg(path, loaded.error()));
    return loaded;
}

} // namespace quorvel::audio
