#include <cstdint>

#include "kiln/game_object.h"
#include "kiln/physics_events.h"
#include "lbind/lbind.h"
#include "script/forwarder_records.h"
#include "script/lua_manager.h"

namespace vorn {
namespace {

lbind::State* CurrentState() {
  LuaManager* host = LuaManager::Instance();
  lbind::State* state = host ? host->GetLuaState() : nullptr;
  return state && state->is_open() ? state : nullptr;
}

lbind::TableRef ContactTable(lbind::State& state, const kiln::ContactPoint& c) {
  lbind::TableRef t = state.NewTable();
  t.Set("point", c.point);
  t.Set("normal", c.normal);
  t.Set("separation", c.separation);
  t.Set("thisCollider", c.thisCollider);
  t.Set("otherCollider", c.otherCollider);
  return t;
}

lbind::TableRef ContactTable(lbind::State& state, const kiln::ContactPoint2D& c) {
  lbind::TableRef t = state.NewTable();
  t.Set("point", c.point);
  t.Set("normal", c.normal);
  t.Set("separation", c.separation);
  t.Set("collider", c.collider);
  t.Set("otherCollider", c.otherCollider);
  return t;
}

template <class Contacts>
lbind::TableRef ContactsTable(lbind::State& state, const Contacts& contacts) {
  lbind::TableRef list = state.NewTable();
  int64_t index = 1;
  for (const auto& contact : contacts) list.Set(index++, ContactTable(state, contact));
  return list;
}

}  // namespace

lbind::Value CollisionToLua(const kiln::Collision& collision) {
  lbind::State* state = CurrentState();
  if (!state) return {};
  lbind::TableRef t = state->NewTable();
  t.Set("collider", collision.collider);
  t.Set("gameObject", kiln::Ref<kiln::GameObject>(collision.gameObject()));
  t.Set("relativeVelocity", collision.relativeVelocity);
  t.Set("impulse", collision.impulse);
  t.Set("contactCount", collision.contactCount());
  t.Set("contacts", ContactsTable(*state, collision.contacts));
  return lbind::Value(std::move(t));
}

lbind::Value Collision2DToLua(const kiln::Collision2D& collision) {
  lbind::State* state = CurrentState();
  if (!state) return {};
  lbind::TableRef t = state->NewTable();
  t.Set("collider", collision.collider);
  t.Set("otherCollider", collision.otherCollider);
  t.Set("gameObject", kiln::Ref<kiln::GameObject>(collision.gameObject()));
  t.Set("relativeVelocity", collision.relativeVelocity);
  t.Set("contactCount", collision.contactCount());
  t.Set("contacts", ContactsTable(*state, collision.contacts));
  return lbind::Value(std::move(t));
}

}  // namespace vorn
