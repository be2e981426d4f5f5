#pragma once
// VaryingList<T>: a BufferedList that hands its used prefix to a consumer
// that wants a whole array, without copying: the consumer gets a view
// (pointer, length) of the buffer whose length is the presented length.
// The allocation itself is never shortened or rewritten.
//
// Not thread-safe; owners use it on one thread.

#include <cstdint>
#include <functional>
#include <span>

#include "core/buffered_list.h"
#include "kiln/math/color.h"
#include "kiln/math/color32.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"
#include "kiln/math/vector4.h"

namespace vorn {

template <class T>
class VaryingList : public BufferedList<T> {
 public:
  // Must not keep the view, rely on its length afterwards, or add to the list.
  using ArrayAction = std::function<void(std::span<T>)>;

  // Presents min(Count(), length) elements while `action` runs, then the
  // length presented before. Nothing for a length of 0 or less or no action.
  void AsArrayOfLength(int32_t length, const ArrayAction& action) {
    if (length <= 0 || !action) return;
    const int32_t before = this->Length();
    this->Present(std::min(this->Count(), length));
    struct Restore {
      VaryingList* list;
      int32_t length;
      ~Restore() { list->Present(length); }
    } restore{this, before};
    action(this->ToArray());
  }

  // Presents min(Count(), length) elements and leaves it so; 0 changes
  // nothing. Restoring a remembered OriginalLength() clamps to Count() too,
  // so the list keeps presenting Count() until growth replaces the buffer.
  void AsArrayOfLength(uint32_t length) {
    if (length == 0) return;
    const auto clamped = std::min<uint32_t>(static_cast<uint32_t>(this->Count()), length);
    this->Present(static_cast<int32_t>(clamped));
  }

  uint32_t OriginalLength() const { return static_cast<uint32_t>(this->Length()); }

  void TrimBuffer(const ArrayAction& action) { AsArrayOfLength(this->Count(), action); }

  // The first element's address; null when the buffer is missing or empty.
  T* GetBufferPointer() {
    auto view = this->ToArray();
    return view.empty() ? nullptr : view.data();
  }
};

using VaryingIntList = VaryingList<int32_t>;
using VaryingVector2List = VaryingList<kiln::Vector2>;
using VaryingVector3List = VaryingList<kiln::Vector3>;
using VaryingVector4List = VaryingList<kiln::Vector4>;
using VaryingColor32List = VaryingList<kiln::Color32>;
using VaryingColorList = VaryingList<kiln::Color>;

}  // namespace vorn
