/*
 * Hands breadcrumbs to the current engine's recorder, which is created on first use; without a
 * current engine the breadcrumb is dropped.
 */
#include "script/forwarder_breadcrumbs.h"

#include "kiln/engine.h"

namespace vorn {

ForwarderBreadcrumbs* ForwarderBreadcrumbs::Instance() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? &engine->instances().GetOrCreate<ForwarderBreadcrumbs>() : nullptr;
}

void RecordAnimationBreadcrumb(AnimationBreadcrumbKind kind, int stage, std::string_view text) {
  if (ForwarderBreadcrumbs* crumbs = ForwarderBreadcrumbs::Instance()) crumbs->Record(kind, stage, text);
}

}  // namespace vorn
