#pragma once
// The record of a request for a material: a new copy kept by an object, or
// the material itself put on a UI widget or a renderer (the newest request
// per widget, else per renderer, alone applies; setting a widget's material
// directly cancels a pending one). Main thread only.

#include "kiln/assets/material.h"
#include "kiln/game_object.h"
#include "kiln/object.h"
#include "kiln/rendering.h"
#include "quarl/ui_widget.h"
#include "res/abstract_loaded.h"

namespace vorn {

class MaterialLoaded : public AbstractLoaded {
 public:
  kiln::Ref<quarl::UIWidget> uiWidget;
  kiln::Ref<kiln::Renderer> renderer;
  kiln::Ref<kiln::GameObject> go;
  kiln::Ref<kiln::Material> material;  // the result, or the copy made for `go`

  // Never calls the callback.
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  kiln::Object* GetOwner() const override;
  void Reset() override;
};

}  // namespace vorn
