/*
 * Reads the version record field by field inside readJson, which hands back the record or the
 * failure as a Result.
 */
#include "services/app_version_info.h"

namespace quorvel {

Result<AppVersionInfo> AppVersionInfo::fromJson(const Json& json)
{
    return readJson([&] {
        const JsonObject object(json, QString());
        object.text("date");
        // The flag may be absent, and its value is not kept.
        object.optionalBoolean("test");
        AppVersionInfo info;
        info.build = object.text("build");
        info.changes = object.optionalTextList("changes").value_or(QStringList());
        return info;
    });
}

} // namespace quorvel
