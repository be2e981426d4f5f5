#include "kiln/web/web_form.h"

namespace kiln {

FormUsage WebForm::EffectiveUsage() const {
  switch (usage) {
    case FormUsage::Automatic:
    case FormUsage::WebForm:
      return parts.empty() ? FormUsage::UrlEncoded : FormUsage::Multipart;
    default:
      return usage;
  }
}

}  // namespace kiln
