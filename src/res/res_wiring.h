#pragma once
// Connects the resource layer to the start-up of the current engine: the
// script APIs of WebManager (with VornUtils' head icons), HttpRequest,
// HttpResponse and the download statistics, the resource module's reset
// and run (picture caches, loaders, downloads), HttpRequest's reset, the
// engine's download queue and the manifest reload the core service asks for.

namespace vorn {

void WireWebManager();

}  // namespace vorn
