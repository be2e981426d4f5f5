#include "script/wrap_print.h"

#include <string>

#include "kiln/engine.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

void PrintLine(const std::string& line) {
  if (kiln::Engine* engine = kiln::Engine::Current()) engine->debug().Log(line);
}

constexpr char kWrapper[] = R"lua(
local line = __vorn_print_line
__vorn_print_line = nil
local select, tostring, concat = select, tostring, table.concat
function print(...)
  local n = select('#', ...)
  local parts = {}
  for i = 1, n do parts[i] = tostring((select(i, ...))) end
  line(concat(parts, "\t", 1, n))
end
)lua";

}  // namespace

void InstallLuaPrint(lbind::State& state) {
  state.Global().Function<&PrintLine>("__vorn_print_line");
  state.DoString(kWrapper, "=print");
}

}  // namespace vorn
