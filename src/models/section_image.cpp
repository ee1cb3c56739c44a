/*
 * Reads and writes a section image as a type plus a nested asset object that holds the reference.
 * Both fromJson functions wrap a throwing read, so a failure in the image or in its asset comes
 * back as one Result.
 */
#include "models/section_image.h"

#include "models/json_writer.h"

namespace quorvel {

Result<SectionImageAsset> SectionImageAsset::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

SectionImageAsset SectionImageAsset::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    return SectionImageAsset { object.text("_ref") };
}

Json SectionImageAsset::toJson() const
{
    Json out = Json::object();
    out["_ref"] = toJsonValue(ref);
    return out;
}

Result<SectionImage> SectionImage::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

SectionImage SectionImage::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    SectionImage image;
    image.type = object.text("_type");
    // The asset is mandatory, unlike a movement's "score". The extended path lets an error inside
    // it name the nested key.
    image.asset = SectionImageAsset::read(object.require("asset", "object"), object.pathOf("asset"));
    return image;
}

Json SectionImage::toJson() const
{
    Json out = Json::object();
    out["_type"] = toJsonValue(type);
    out["asset"] = asset.toJson();
    return out;
}

} // namespace quorvel
