#pragma once
// Points the signed clients' device and channel providers at the platform facade, the engine's
// device queries and the channel manager. The launch sequence calls it once, before the first
// request; tools that sign without a device (zintra-api) leave the providers at their defaults.

namespace zintra {

void InstallRequestContext();
void RemoveRequestContext();

}  // namespace zintra
