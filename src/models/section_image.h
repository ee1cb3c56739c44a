#pragma once
// The score page image of a section as the content service references it:
// {"_type": …, "asset": {"_ref": image reference}}. The reference becomes an address elsewhere.
#include "models/json_reader.h"

#include <QString>

namespace quorvel {

struct SectionImageAsset {
    QString ref;

    static Result<SectionImageAsset> fromJson(const Json& json);
    static SectionImageAsset read(const Json& json, const QString& path);
    Json toJson() const;

    bool operator==(const SectionImageAsset&) const = default;
};

struct SectionImage {
    QString type;
    SectionImageAsset asset;

    static Result<SectionImage> fromJson(const Json& json);
    static SectionImage read(const Json& json, const QString& path);
    Json toJson() const;

    bool operator==(const SectionImage&) const = default;
};

} // namespace quorvel
