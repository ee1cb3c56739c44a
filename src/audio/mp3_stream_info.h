#pragma once
// What the first bytes of an MPEG audio file say about the whole file, read without a decoder:
// the size of a leading ID3v2 tag, the first frame's header, and the byte count of the encoder's
// Xing/Info header. The probe uses them to tell whether that header describes this file, and
// why a file that yields no audio does not.
#include <QString>
#include <QtGlobal>

#include <optional>

namespace quorvel::audio {

// The bytes of a leading ID3v2 tag, header and footer included; 0 when there is none.
qint64 id3TagBytes(const uchar* data, qint64 size);

// The length in bytes of the MPEG audio frame whose header starts at `header`, or nothing when
// the four bytes there are not a valid header.
std::optional<qint64> mpegFrameBytes(const uchar* header);

// The byte count in the Xing/Info header of the stream's first frame (which starts at `start`),
// when it states one.
std::optional<qint64> infoHeaderBytes(const uchar* data, qint64 size, qint64 start);

// Why the bytes are a file that was cut short, or nothing when they do not look cut: a tag or a
// first frame that runs past the end, or fewer bytes than the encoder's header counts.
std::optional<QString> truncationOf(const uchar* data, qint64 size);

} // namespace quorvel::audio
