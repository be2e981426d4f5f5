/*
 * Views valid text in place, so the caller's bytes must outlive the object.
 */
#include "core/stream_prefs_text.h"

#include "kiln/text.h"

namespace vorn {

StoredText::StoredText(std::string_view text) : view_(text) {
  if (kiln::IsValidUtf8(text)) return;
  repaired_ = kiln::ToValidUtf8(text);
  view_ = repaired_;
}

}  // namespace vorn
