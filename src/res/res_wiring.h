#pragma once
// Connects the resource layer to the start-up of the current engine: the
// script APIs of WebManager (with VornUtils' head icons), HttpRequest,
// HttpResponse and the download statistics, the resource module's reset
// and run (picture caches, loaders, downloads), HttpRequest's reset, the
// engine's download queue and the manifest reload the core service asks for.

namespace vorn {

void WireWebManager();
// The resource cache's steps of finished records and its UI toolkit hooks
// (cancelled loads, widgets giving back their loader references).
void WireResCache();

}  // namespace vorn
