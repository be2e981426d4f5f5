/*
 * Lends compilers out by moving ownership: a borrowed one is absent from the pool until it is
 * returned.
 */
#include "ext/richtext/rich_text_engine.h"

#include "ext/richtext/compiler.h"
#include "kiln/engine.h"

namespace ext::richtext {

RichTextEngine& RichTextEngine::Of(kiln::Engine& engine) { return engine.instances().GetOrCreate<RichTextEngine>(); }

std::unique_ptr<Compiler> RichTextEngine::TakeCompiler() {
  if (compilers_.empty()) return std::make_unique<Compiler>();
  std::unique_ptr<Compiler> compiler = std::move(compilers_.back());
  compilers_.pop_back();
  return compiler;
}

// Resets the compiler before storing it, so the next borrower meets neither the old layout nor the
// old merge setting.
void RichTextEngine::ReturnCompiler(std::unique_ptr<Compiler> compiler) {
  if (!compiler) return;
  *compiler = Compiler();
  compilers_.push_back(std::move(compiler));
}

}  // namespace ext::richtext
