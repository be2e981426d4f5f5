#pragma once
// Filling a login window's grid with provider buttons: each button is a
// copy of the window's hidden button template, named after the provider and
// carrying the children "button_sprite" (its icon) and "button_label" (its
// text). Main thread.

#include <string>

namespace kiln {
class GameObject;
class Transform;
}

namespace quarl {
class UIGrid;
}

namespace vorn {

struct LoginButton {
  std::string objectName;
  std::string icon;
  std::string text;
};

// Gives `button` the provider's name, icon and text.
void DressLoginButton(kiln::GameObject& button, const LoginButton& look);
// The grid's child `index` shown again when there is one, else a new copy
// of `item` added to the grid (and shown).
kiln::GameObject& LoginButtonAt(quarl::UIGrid& grid, kiln::GameObject& item, int index);

}  // namespace vorn
