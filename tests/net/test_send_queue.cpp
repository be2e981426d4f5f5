#include "net/send_queue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Frame = vorn::SendQueue::Frame;

Frame MakeFrame(uint32_t seq) {
  return std::make_shared<const vorn::NSSendData>(1, seq, vorn::Bytes{1, 2, 3});
}

TEST(SendQueue, RemovesTheWrittenFrameByIdentity) {
  vorn::SendQueue queue;
  Frame a = MakeFrame(1), b = MakeFrame(2), c = MakeFrame(3);
  queue.Push(a);
  queue.Push(b);
  queue.Push(c);
  auto head = queue.PeekHead();
  ASSERT_TRUE(head);
  EXPECT_EQ(head->frame, a);
  // The script cancels the head while it is being written: after the write
  // the writer must not pop b, which was never sent.
  EXPECT_EQ(queue.CancelHead()->frame, a);
  EXPECT_FALSE(queue.Remove(a));
  EXPECT_EQ(queue.PeekHead()->frame, b);
  EXPECT_EQ(queue.size(), 2u);
  // A reconnect's clear during a write: the late removal is a no-op.
  queue.Clear();
  EXPECT_FALSE(queue.Remove(b));
  EXPECT_TRUE(queue.empty());
}

TEST(SendQueue, RemembersHowMuchOfTheHeadWentOut) {
  vorn::SendQueue queue;
  Frame a = MakeFrame(1), b = MakeFrame(2);
  queue.Push(a);
  queue.Push(b);
  EXPECT_TRUE(queue.RecordProgress(a, 7));
  EXPECT_EQ(queue.PeekHead()->sent, 7u);
  // Only the head can be part-way out.
  EXPECT_FALSE(queue.RecordProgress(b, 3));
  auto cancelled = queue.CancelHead();
  EXPECT_EQ(cancelled->sent, 7u);
  // The next head starts from its first byte.
  EXPECT_EQ(queue.PeekHead()->frame, b);
  EXPECT_EQ(queue.PeekHead()->sent, 0u);
  // A frame cancelled before any byte went out reports 0: dropping it is clean.
  EXPECT_EQ(queue.CancelHead()->sent, 0u);
  EXPECT_FALSE(queue.CancelHead());
}

TEST(SendQueue, ProgressIsResetWhenTheHeadCompletesOrTheQueueClears) {
  vorn::SendQueue queue;
  Frame a = MakeFrame(1), b = MakeFrame(2);
  queue.Push(a);
  queue.Push(b);
  queue.RecordProgress(a, 5);
  EXPECT_TRUE(queue.Remove(a));
  EXPECT_EQ(queue.PeekHead()->sent, 0u);
  queue.RecordProgress(b, 2);
  queue.Clear();
  queue.Push(a);
  EXPECT_EQ(queue.PeekHead()->sent, 0u);
}

}  // namespace
