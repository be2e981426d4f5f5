/*
 * Ties a shared request core to the engine's frame loop: the constructor registers a hook that
 * pumps the core at each frame start, the destructor removes it, and the remaining calls are
 * passed on to the core or the engine.
 */
#include "kiln/web/web_request_service.h"

#include "kiln/engine.h"
#include "kiln/web/detail/web_request_core.h"

namespace kiln {

WebRequestService::WebRequestService(Engine& engine)
    : engine_(engine), core_(std::make_shared<detail::WebRequestCore>(engine.debug())) {
  // Before Start and Update, so behaviours and routines see this frame's results.
  hook_ = engine_.AddFrameHook(FramePhase::FrameStart, [core = core_.get()] { core->Pump(); });
}

// The hook holds a raw pointer to the core, so it has to be gone before the members, and with them
// this reference to the core, are released.
WebRequestService::~WebRequestService() { engine_.RemoveFrameHook(hook_); }

WebRequestService& WebRequestService::Of(Engine& engine) {
  return engine.instances().GetOrCreate<WebRequestService>(engine);
}

std::shared_ptr<WebRequest> WebRequestService::Create(std::string url, HttpMethod method) {
  return core_->Create(std::move(url), method);
}

void WebRequestService::AbortAll() { core_->AbortAll(); }
size_t WebRequestService::activeCount() const { return core_->active(); }
void WebRequestService::SetMaxConnectionsPerHost(int count) { core_->SetMaxConnectionsPerHost(count); }
int WebRequestService::maxConnectionsPerHost() const { return core_->maxConnectionsPerHost(); }
bool WebRequestService::isApplicationQuitting() const { return engine_.quitting(); }
void WebRequestService::WaitForActivity(std::chrono::milliseconds maxWait) { core_->WaitForActivity(maxWait); }

}  // namespace kiln
