/*
 * Checks which component GetComponent picks when several fit. The test builds one object step by
 * step, looks types up after each change, then destroys components one at a time so that the next
 * match shows. The order in which components were added decides, not how closely the type matches.
 */
#include "kiln/game_object.h"

#include <gtest/gtest.h>

#include "kiln/engine.h"
#include "kiln/transform.h"

namespace {

class Part : public kiln::Behaviour {};
class Wheel : public Part {};
class SpareWheel final : public Wheel {};
class Engine2 : public kiln::Behaviour {};
// An interface that is no component.
class Clickable {
 public:
  virtual ~Clickable() = default;
};
// Clickable is a second base, so its address within a Button can differ from that of the
// Behaviour. The lookup has to convert the pointer, not just reinterpret it.
class Button : public kiln::Behaviour, public Clickable {};

TEST(GetComponent, FindsTheFirstLiveComponentOfTheTypeOrDerivedFromIt) {
  kiln::Engine engine;
  kiln::GameObject& car = engine.CreateGameObject("car");
  EXPECT_EQ(car.GetComponent<Part>(), nullptr);
  EXPECT_EQ(car.GetComponent<kiln::Transform>(), &car.transform());
  EXPECT_EQ(car.GetComponent<kiln::Component>(), &car.transform()) << "the transform comes first";
  EXPECT_EQ(car.GetComponent<kiln::Object>(), &car.transform());

  // The most derived type goes in first, so that a search preferring the exact type would give a
  // different answer from one that takes the first match.
  auto& spare = car.AddComponent<SpareWheel>();
  auto& wheel = car.AddComponent<Wheel>();
  auto& part = car.AddComponent<Part>();
  struct Row {
    kiln::Component* got;
    kiln::Component* want;
    const char* what;
  };
  const Row rows[] = {
      {car.GetComponent<SpareWheel>(), &spare, "exact type"},
      {car.GetComponent<Wheel>(), &spare, "a derived one earlier wins over the exact one"},
      {car.GetComponent<Part>(), &spare, "two steps down"},
      {car.GetComponent<kiln::Behaviour>(), &spare, "a base of all"},
      {car.GetComponent<kiln::Component>(), &car.transform(), "still the transform"},
      {car.GetComponent<Engine2>(), nullptr, "an unrelated type"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;

  engine.DestroyImmediate(&spare);
  EXPECT_EQ(car.GetComponent<SpareWheel>(), nullptr);
  EXPECT_EQ(car.GetComponent<Wheel>(), &wheel) << "a destroyed component is not found";
  EXPECT_EQ(car.GetComponent<Part>(), &wheel);
  engine.DestroyImmediate(&wheel);
  EXPECT_EQ(car.GetComponent<Part>(), &part);
  EXPECT_EQ(part.GetComponent<Wheel>(), nullptr) << "nothing of the type is left";

  EXPECT_EQ(car.GetComponent<Clickable>(), nullptr);
  auto& button = car.AddComponent<Button>();
  EXPECT_EQ(car.GetComponent<Clickable>(), static_cast<Clickable*>(&button)) << "found by its interface";
}

}  // namespace
