/*
 * Finds the per-engine render settings and blends light probes for a position.
 */
#include "kiln/render_settings.h"

#include "kiln/engine.h"

namespace kiln {

RenderPipelineSettings& RenderPipelineSettings::Of(Engine& engine) {
  return engine.instances().GetOrCreate<RenderPipelineSettings>();
}

RenderSettings& RenderSettings::Of(Engine& engine) { return engine.instances().GetOrCreate<RenderSettings>(); }

LightProbes& LightProbes::Of(Engine& engine) { return engine.instances().GetOrCreate<LightProbes>(); }

SphericalHarmonicsL2 LightProbes::GetInterpolatedProbe(const Vector3& position) const {
  SphericalHarmonicsL2 out;
  double total = 0;
  std::array<std::array<double, 9>, 3> sum{};
  for (const Probe& probe : probes) {
    const float distance = Vector3::Distance(position, probe.position);
    // On top of a probe the weight would grow without bound, so its coefficients are returned
    // unblended.
    if (distance < 1e-6f) return probe.sh;
    // Probes at distances 1 and 3 weigh 1 and 1/3; divided by the total of 4/3, they contribute
    // 75% and 25%.
    const double weight = 1.0 / distance;
    total += weight;
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 9; ++i) sum[c][i] += weight * probe.sh.coefficients[c][i];
  }
  if (total > 0)
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 9; ++i) out.coefficients[c][i] = static_cast<float>(sum[c][i] / total);
  return out;
}

}  // namespace kiln
