/*
 * Keeps one source for the whole process and hands requests to it, refusing when either the source
 * or the callback is empty.
 */
#include "engine/host/advertising_id.h"

#include <utility>

namespace engine {

namespace {
AdvertisingIdSource& Source() {
    static AdvertisingIdSource source;
    return source;
}
}  // namespace

bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
    if (!Source() || !callback) return false;
    return Source()(std::move(callback));
}

void SetAdvertisingIdSource(AdvertisingIdSource source) { Source() = std::move(source); }

}  // namespace engine
