/*
 * Packs separate floats into vectors and starts the matching tween or spring panel, handing the
 * result straight back to the caller. The one argument checked here is the rotate mode, which
 * arrives as a plain integer.
 */
#include "core/tween_ext.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace vorn {

std::shared_ptr<ext::tween::Tween> TransformTweenExt::DOLocalMoveXYZ(kiln::Transform& t, float x, float y, float z,
                                                                     float duration, bool snapping) {
  return ext::tween::DOLocalMove(t, {x, y, z}, duration, snapping);
}

std::shared_ptr<ext::tween::Tween> TransformTweenExt::DOLocalRotateXYZ(kiln::Transform& t, float x, float y, float z,
                                                                       float duration, int mode) {
  // The check has to precede the cast, which would accept any integer. LocalAxisAdd is the highest
  // mode let through, so -1 or one above it throws and no tween is created.
  if (mode < 0 || mode > static_cast<int>(ext::tween::RotateMode::LocalAxisAdd))
    throw std::invalid_argument(fmt::format("unknown rotate mode {}", mode));
  return ext::tween::DOLocalRotate(t, {x, y, z}, duration, static_cast<ext::tween::RotateMode>(mode));
}

std::shared_ptr<ext::tween::Tween> TransformTweenExt::DOLocalJumpXYZ(kiln::Transform& t, float x, float y, float z,
                                                                     float jumpPower, int numJumps, float duration,
                                                                     bool snapping) {
  return ext::tween::DOLocalJump(t, {x, y, z}, jumpPower, numJumps, duration, snapping);
}

std::shared_ptr<ext::tween::Tween> TransformTweenExt::DOScaleXYZ(kiln::Transform& t, float x, float y, float z,
                                                                 float duration) {
  return ext::tween::DOScale(t, {x, y, z}, duration);
}

// Begin gives a reference, so the returned pointer is not null.
quarl::SpringPanel* TransformTweenExt::SpringPanelBegin(kiln::GameObject& go, float x, float y, float z, float strength) {
  return &quarl::SpringPanel::Begin(go, {x, y, z}, strength);
}

}  // namespace vorn
