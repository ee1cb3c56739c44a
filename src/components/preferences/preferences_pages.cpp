/*
 * Builds no page itself: each entry is a captureless function that creates its page when called,
 * with the caller's parent as owner.
 */
#include "components/preferences/preferences_page.h"

#include "components/preferences/audio_page.h"
#include "components/preferences/content_service_page.h"
#include "components/preferences/pedals_page.h"
#include "components/preferences/storage_page.h"

namespace quorvel {

namespace {

// Page must derive from PreferencesPage and have a constructor taking (AppContext&, QWidget*).
template <typename Page>
PreferencesPageFactory pageOf()
{
    return [](AppContext& context, QWidget* parent) -> PreferencesPage* { return new Page(context, parent); };
}

} // namespace

QList<PreferencesPageFactory> preferencesPages()
{
    return { pageOf<ContentServicePage>(), pageOf<StoragePage>(), pageOf<AudioPage>(), pageOf<PedalsPage>() };
}

} // namespace quorvel
