/*
 * Hands out login buttons by position in a grid, reusing children that are already there and
 * copying the template only for positions beyond them. A caller gets a button first and dresses it
 * second; neither step hides children left over from a longer earlier list.
 */
#include "ui/login_buttons.h"

#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "quarl/ui_grid.h"
#include "quarl/ui_label.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_tools.h"

namespace vorn {

void DressLoginButton(kiln::GameObject& button, const LoginButton& look) {
  button.set_name(look.objectName);
  // A button lacking this child, or its sprite component, simply keeps its look.
  if (kiln::Transform* child = button.transform().Find("button_sprite"))
    if (auto* sprite = child->gameObject().GetComponent<quarl::UISprite>()) sprite->set_spriteName(look.icon);
  if (kiln::Transform* child = button.transform().Find("button_label"))
    if (auto* label = child->gameObject().GetComponent<quarl::UILabel>()) label->set_text(look.text);
}

kiln::GameObject& LoginButtonAt(quarl::UIGrid& grid, kiln::GameObject& item, int index) {
  kiln::Transform& parent = grid.transform();
  // With 2 children, index 1 reuses the second and index 2 adds a copy. The index must not be
  // negative.
  kiln::GameObject& button = index < parent.childCount() ? parent.GetChild(index)->gameObject()
                                                         : quarl::AddChild(grid.gameObject(), item);
  button.SetActive(true);
  return button;
}

}  // namespace vorn
