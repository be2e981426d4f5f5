#include "net/send_queue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Frame = vorn::SendQueue::Frame;
constexpr size_t kNoLimit = SIZE_MAX;

Frame MakeFrame(uint32_t seq) {
  return std::make_shared<const vorn::NSSendData>(1, seq, vorn::Bytes{1, 2, 3});
}

TEST(SendQueue, RemovesTheWrittenFrameByIdentity) {
  vorn::SendQueue queue;
  Frame a = MakeFrame(1), b = MakeFrame(2), c = MakeFrame(3);
  ASSERT_TRUE(queue.Push(a, kNoLimit));
  ASSERT_TRUE(queue.Push(b, kNoLimit));
  ASSERT_TRUE(queue.Push(c, kNoLimit));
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
  ASSERT_TRUE(queue.Push(a, kNoLimit));
  ASSERT_TRUE(queue.Push(b, kNoLimit));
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
  ASSERT_TRUE(queue.Push(a, kNoLimit));
  ASSERT_TRUE(queue.Push(b, kNoLimit));
  queue.RecordProgress(a, 5);
  EXPECT_TRUE(queue.Remove(a));
  EXPECT_EQ(queue.PeekHead()->sent, 0u);
  queue.RecordProgress(b, 2);
  queue.Clear();
  ASSERT_TRUE(queue.Push(a, kNoLimit));
  EXPECT_EQ(queue.PeekHead()->sent, 0u);
}

TEST(SendQueue, RefusesAFramePastTheByteLimitAndGivesTheRoomBack) {
  vorn::SendQueue queue;
  Frame a = MakeFrame(1), b = MakeFrame(2);
  const size_t one = vorn::SendQueue::Charge(*a);
  const size_t limit = 2 * one;
  ASSERT_TRUE(queue.Push(a, limit));
  ASSERT_TRUE(queue.Push(b, limit));
  // Refused with a reason, not queued and later lost.
  const kiln::Expected<void> refused = queue.Push(MakeFrame(3), limit);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "send queue full: " + std::to_string(limit) +
                " bytes queued, a frame of 13 bytes would pass the limit of " +
                std::to_string(limit));
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.bytes(), limit);
  // Every way out of the queue gives its bytes back.
  EXPECT_TRUE(queue.Remove(a));
  EXPECT_EQ(queue.bytes(), one);
  EXPECT_TRUE(queue.Push(MakeFrame(3), limit));
  queue.CancelHead();
  EXPECT_EQ(queue.bytes(), one);
  queue.Clear();
  EXPECT_EQ(queue.bytes(), 0u);
  // A frame larger than the whole limit never fits, even alone.
  EXPECT_FALSE(queue.Push(MakeFrame(4), one - 1));
  EXPECT_TRUE(queue.empty());
}

}  // namespace
