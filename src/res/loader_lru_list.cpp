/*
 * Threads loaders into a doubly linked list through the link each one carries, whose list field
 * names the list holding it. PopFront and Clear unlink through Remove.
 */
#include "res/loader_lru_list.h"

#include "res/abstract_loader.h"

namespace vorn {

bool LoaderLruList::Contains(const AbstractLoader& loader) const { return loader.lru_link_.list == this; }

void LoaderLruList::PushBack(AbstractLoader& loader) {
  LoaderLruLink& link = loader.lru_link_;
  // Must come before tail_ is read: the loader may itself be this list's tail.
  if (link.list) link.list->Remove(loader);
  link.prev = tail_;
  link.next = nullptr;
  link.list = this;
  if (tail_) tail_->lru_link_.next = &loader;
  else head_ = &loader;
  tail_ = &loader;
  ++size_;
}

void LoaderLruList::Remove(AbstractLoader& loader) {
  LoaderLruLink& link = loader.lru_link_;
  if (link.list != this) return;
  if (link.prev) link.prev->lru_link_.next = link.next;
  else head_ = link.next;
  if (link.next) link.next->lru_link_.prev = link.prev;
  else tail_ = link.prev;
  // With list null again, a second Remove returns early and size_ is not lowered twice.
  link = LoaderLruLink{};
  --size_;
}

AbstractLoader* LoaderLruList::PopFront() {
  AbstractLoader* front = head_;
  if (front) Remove(*front);
  return front;
}

void LoaderLruList::Clear() {
  while (head_) Remove(*head_);
}

}  // namespace vorn
