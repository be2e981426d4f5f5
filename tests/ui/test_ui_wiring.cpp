#include "ui/ui_wiring.h"

#include <gtest/gtest.h>

#include "core/service_registry.h"
#include "kiln/assets/material.h"
#include "kiln/object.h"
#include "quarl/quarl_fixture.h"
#include "quarl/ui_label.h"

namespace vorn_test {
namespace {

using UiWiring = QuarlFixture;

// The restart's reset step drops the labels' shared z-offset material, so
// the next label makes a fresh one instead of drawing with the old run's.
TEST_F(UiWiring, TheResetStepClearsTheLabelsSharedZOffsetMaterial) {
  vorn::WireUiApis();
  kiln::Ref<kiln::Material> before = &quarl::UILabel::SharedZOffsetFontMaterial(engine, nullptr);
  vorn::ServiceRegistry::Instance().RunReset(vorn::ResetSlot::LabelFontMaterial);
  Frame();
  EXPECT_EQ(before.get(), nullptr);
}

}  // namespace
}  // namespace vorn_test
