/*
 * Checks the per-type store of single instances. GetOrCreate makes and owns an instance on first
 * use, while Bind puts a borrowed one in front of it until Unbind. Owned ones are destroyed newest
 * first, or singly by Reset, and every Service writes to a log as it dies, which lets the tests
 * see when that happens.
 */
#include "kiln/instances.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/engine.h"

namespace {

using kiln::Instances;

struct Service {
  explicit Service(std::vector<std::string>* log, std::string name = "service") : log(log), name(std::move(name)) {}
  ~Service() { log->push_back(name + " gone"); }
  std::vector<std::string>* log;
  std::string name;
};
// Derived from Service but a type of its own, so it gets a separate entry.
struct Other : Service {
  using Service::Service;
};
// Makes a Service in its constructor, so its own entry is made after it.
struct Maker {
  // Calls back into the store while the store is still making the Maker, so GetOrCreate has to
  // stand being re-entered.
  explicit Maker(Instances& all, std::vector<std::string>* log) : made(&all.GetOrCreate<Service>(log, "inner")) {}
  Service* made;
};

TEST(Instances, OwnedOnesAreMadeOnceAndDestroyedNewestFirst) {
  std::vector<std::string> log;
  {
    Instances all;
    EXPECT_EQ(all.Get<Service>(), nullptr);
    Service& first = all.GetOrCreate<Service>(&log);
    // The arguments of a second call go unused. Had a Service named "again" been built and
    // dropped, the log would not be empty below.
    EXPECT_EQ(&all.GetOrCreate<Service>(&log, "again"), &first);
    EXPECT_EQ(all.Get<const Service>(), &first) << "const T is the same instance";
    all.GetOrCreate<Other>(&log, "other");
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"other gone", "service gone"}));
}

TEST(Instances, ABorrowedOneHidesTheOwnedOneUntilItIsUnbound) {
  std::vector<std::string> log;
  Instances all;
  Service& owned = all.GetOrCreate<Service>(&log, "owned");
  Service borrowed(&log, "borrowed");
  all.Bind(&borrowed);
  EXPECT_EQ(all.Get<Service>(), &borrowed);
  EXPECT_EQ(&all.GetOrCreate<Service>(&log), &borrowed);
  Service stranger(&log, "stranger");
  all.Unbind(&stranger);
  EXPECT_EQ(all.Get<Service>(), &borrowed) << "only the bound one unbinds";
  all.Unbind(&borrowed);
  EXPECT_EQ(all.Get<Service>(), &owned);
  // The type is spelled out because it cannot be deduced from nullptr.
  all.Bind<Service>(nullptr);
  EXPECT_EQ(all.Get<Service>(), nullptr) << "a bound null hides the owned one too";
}

TEST(Instances, ResetStartsAfreshAndNestedMakingWorks) {
  std::vector<std::string> log;
  Instances all;
  all.GetOrCreate<Service>(&log, "old");
  all.Reset<Service>();
  EXPECT_EQ(log, std::vector<std::string>{"old gone"});
  EXPECT_EQ(all.Get<Service>(), nullptr);
  all.Reset<Service>();  // nothing to drop
  Maker& maker = all.GetOrCreate<Maker>(all, &log);
  EXPECT_EQ(all.Get<Service>(), maker.made);
  EXPECT_EQ(all.Get<Maker>(), &maker);
}

TEST(Instances, EachEngineHasItsOwn) {
  // Declared before the engines, so it is still there when their services write to it on
  // destruction.
  std::vector<std::string> log;
  kiln::Engine a;
  kiln::Engine b;
  Service& in_a = a.instances().GetOrCreate<Service>(&log, "a");
  EXPECT_EQ(b.instances().Get<Service>(), nullptr);
  EXPECT_NE(&b.instances().GetOrCreate<Service>(&log, "b"), &in_a);
}

}  // namespace
