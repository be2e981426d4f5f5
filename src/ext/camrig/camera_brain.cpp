/*
 * Fires the brain's two events while it is alive, storing the incoming camera first so that
 * listeners already see it as active.
 */
#include "ext/camrig/camera_brain.h"

namespace ext::camrig {

void CameraBrain::FireCameraCut() {
  if (!alive()) return;
  camera_cut_.Invoke(*this);
}

void CameraBrain::FireCameraActivated(VirtualCamera* incoming, VirtualCamera* outgoing) {
  if (!alive()) return;
  active_ = kiln::Ref<VirtualCamera>(incoming);
  camera_activated_.Invoke(incoming, outgoing);
}

}  // namespace ext::camrig
